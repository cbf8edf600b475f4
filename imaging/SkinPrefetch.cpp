#include "imaging/SkinPrefetch.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "imaging/SkinScale.h"
#include "platform/TBitmap.h"

namespace {

// An entry goes from Queued to Running to Ready or Failed, and Take ends it as Claimed. Take may
// also move a Queued entry straight to Claimed, which keeps workers off it.
enum class EntryState { Queued, Running, Ready, Failed, Claimed };

struct Entry {
    std::wstring file;
    EntryState state = EntryState::Queued;
    bool decoded = false; // by a worker; stays true once taken
    // The pixels in the bitmap LoadPngFile would have filled, made by the worker: the
    // user-interface thread only takes it over.
    std::unique_ptr<TBitmap> picture;
};

// The decoded pixels in a pf32bit bitmap, as LoadPngFile leaves its own; null when the
// bitmap could not be made.
std::unique_ptr<TBitmap> PictureOf(const SkinScale::SkinPixels& pixels) {
    try {
        std::unique_ptr<TBitmap> picture(new TBitmap());
        picture->SetPixelFormat(pf32bit);
        SkinScale::FillBitmap(pixels, picture.get());
        return picture;
    } catch (...) {
        return nullptr; // out of memory or resources: the user-interface thread tries again
    }
}

struct Prefetch {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Entry> entries;
    int dpi = SkinScale::BASE_DPI;
    SkinPrefetch::Decoder decode;
    // Entries before this index are no longer Queued.
    size_t next = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

std::mutex startLock; // Start and Finish against each other
std::unique_ptr<Prefetch> current;
// Taken last, alone: the counts can be read while a take waits for a decode.
std::mutex countsLock;
SkinPrefetch::Counts counts;

void Count(int SkinPrefetch::Counts::*field, int by = 1) {
    std::lock_guard<std::mutex> hold(countsLock);
    counts.*field += by;
}

void WorkerMain(Prefetch* p) {
    std::unique_lock<std::mutex> hold(p->lock);
    while (!p->stopping) {
        while (p->next < p->entries.size() && p->entries[p->next].state != EntryState::Queued)
            ++p->next;
        if (p->next >= p->entries.size())
            break;
        Entry& e = p->entries[p->next++];
        e.state = EntryState::Running;
        const std::wstring file = e.file;
        const int dpi = p->dpi;
        hold.unlock();
        SkinScale::SkinPixels pixels;
        bool ok = false;
        try {
            ok = p->decode(file, dpi, pixels);
        } catch (...) {
            ok = false; // out of memory: the user-interface thread tries it again itself
        }
        hold.lock();
        // Decoded is what the wait for decoded files asks; the picture is made after it.
        e.decoded = ok;
        Count(ok ? &SkinPrefetch::Counts::decoded : &SkinPrefetch::Counts::failed);
        p->changed.notify_all();
        std::unique_ptr<TBitmap> picture;
        if (ok) {
            hold.unlock();
            picture = PictureOf(pixels);
            pixels = SkinScale::SkinPixels();
            hold.lock();
        }
        e.picture = std::move(picture);
        e.state = e.picture ? EntryState::Ready : EntryState::Failed;
        p->changed.notify_all();
    }
    Count(&SkinPrefetch::Counts::running, -1);
}

} // namespace

namespace SkinPrefetch {

void Start(const std::vector<std::wstring>& files, unsigned workers, int dpi, Decoder decode) {
    Finish();
    std::lock_guard<std::mutex> guard(startLock);
    std::unique_ptr<Prefetch> p(new Prefetch());
    p->dpi = dpi;
    p->decode = decode ? std::move(decode) : Decoder(SkinScale::DecodeSkin);
    p->entries.reserve(files.size());
    for (const std::wstring& f : files) {
        p->entries.emplace_back();
        p->entries.back().file = f;
    }
    if (workers == 0)
        workers = 1;
    if (workers > files.size())
        workers = unsigned(files.size());
    {
        std::lock_guard<std::mutex> reset(countsLock);
        counts = Counts();
        counts.listed = int(files.size());
    }
    std::lock_guard<std::mutex> hold(p->lock);
    for (unsigned i = 0; i < workers; ++i) {
        try {
            p->workers.emplace_back(WorkerMain, p.get());
        } catch (...) {
            break; // fewer workers; the user-interface thread decodes what none reaches
        }
        Count(&Counts::running);
    }
    Count(&Counts::workers, int(p->workers.size()));
    current = std::move(p);
}

unsigned StartupWorkers(int dpi, unsigned processors) {
    return dpi > SkinScale::BASE_DPI && processors >= 3 ? 2 : 1;
}

unsigned UsableProcessors() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || !process)
        return 1;
    unsigned n = 0;
    for (; process; process &= process - 1)
        ++n;
    return n;
}

void Finish() {
    std::lock_guard<std::mutex> guard(startLock);
    if (!current)
        return;
    {
        // Released before the joins, since a worker needs this lock to store its result and end.
        std::lock_guard<std::mutex> hold(current->lock);
        current->stopping = true;
        current->changed.notify_all();
    }
    for (std::thread& t : current->workers)
        if (t.joinable())
            t.join();
    current.reset();
}

bool Take(const std::wstring& fileName, TBitmap* bitmap, int dpi) {
    std::lock_guard<std::mutex> guard(startLock);
    Prefetch* p = current.get();
    if (!p)
        return false;
    std::unique_ptr<TBitmap> picture;
    {
        std::unique_lock<std::mutex> hold(p->lock);
        Entry* e = nullptr;
        for (Entry& candidate : p->entries)
            if (dpi == p->dpi && candidate.state != EntryState::Claimed &&
                candidate.file == fileName) {
                e = &candidate;
                break;
            }
        if (!e) {
            Count(&Counts::unlisted);
            return false;
        }
        if (e->state == EntryState::Queued) {
            e->state = EntryState::Claimed;
            Count(&Counts::declined);
            return false;
        }
        if (e->state == EntryState::Running) {
            Count(&Counts::waited);
            p->changed.wait(hold, [e] { return e->state != EntryState::Running; });
        }
        const bool ready = e->state == EntryState::Ready;
        e->state = EntryState::Claimed;
        if (!ready) {
            Count(&Counts::declined);
            return false;
        }
        picture = std::move(e->picture);
        Count(&Counts::taken);
    }
    bitmap->TakeImage(*picture);
    return true;
}

bool WaitDecoded(size_t count) {
    Prefetch* p = nullptr;
    {
        std::lock_guard<std::mutex> guard(startLock);
        p = current.get();
    }
    // Only the thread that calls Finish ends the prefetch, after this call has returned. With no
    // worker (none could be started) nothing will ever decode them.
    if (!p || count > p->entries.size() || (count > 0 && p->workers.empty()))
        return false;
    std::unique_lock<std::mutex> hold(p->lock);
    for (size_t i = 0; i < count; ++i) {
        Entry& e = p->entries[i];
        p->changed.wait(hold, [p, &e] {
            return p->stopping || e.decoded ||
                   (e.state != EntryState::Queued && e.state != EntryState::Running);
        });
        if (!e.decoded)
            return false;
    }
    return true;
}

Counts CurrentCounts() {
    std::lock_guard<std::mutex> hold(countsLock);
    return counts;
}

} // namespace SkinPrefetch
