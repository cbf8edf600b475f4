// Skins decoded ahead on worker threads: the same pixels and the same failures as a load on the
// calling thread, whatever the number of workers, and nothing left behind by Finish.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/PngManager.h"
#include "imaging/SkinPrefetch.h"
#include "platform/Handles.h"
#include "platform/SysUtils.h"
#include "platform/TBitmap.h"
#include "tests/imaging/PngWriter.h"
#include "tests/imaging/ReleaseWhenATakeWaits.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestFiles.h"

using prefetchtest::FAULT_GUARD_MS;

namespace {

// A folder of skins: RGBA and RGB pictures of different sizes, a truncated one, one that is
// no PNG at all, and a name with no file.
class SkinFolder {
public:
    SkinFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        dir_ = std::wstring(temp) + testenv::UniqueName(L"tp-prefetch") + L"\\";
        CreateDirectoryW(dir_.c_str(), nullptr);
        for (int i = 0; i < 12; ++i) {
            pngtest::Image im;
            im.width = 40 + 7 * i;
            im.height = 20 + 3 * i;
            im.colorType = i % 3 == 0 ? 2 : 6;
            const int ch = im.Channels();
            for (uint32_t y = 0; y < im.height; ++y)
                for (uint32_t x = 0; x < im.width; ++x)
                    for (int c = 0; c < ch; ++c)
                        im.samples.push_back(uint16_t((x * 5 + y * 3 + c * 70 + i) % 256));
            good_.push_back(Write(L"skin" + std::to_wstring(i) + L".png", pngtest::Encode(im)));
        }
        std::vector<uint8_t> whole = ReadAll(good_[1]);
        whole.resize(whole.size() / 2);
        truncated_ = Write(L"truncated.png", whole);
        notPng_ = Write(L"notpng.png", std::vector<uint8_t>(64, 'x'));
        missing_ = dir_ + L"missing.png";
    }
    ~SkinFolder() { testenv::RemoveTree(dir_); }

    const std::vector<std::wstring>& Good() const { return good_; }
    std::wstring truncated_, notPng_, missing_;

private:
    std::wstring Write(const std::wstring& name, const std::vector<uint8_t>& bytes) {
        const std::wstring path = dir_ + name;
        testenv::WriteBytes(path, std::vector<char>(bytes.begin(), bytes.end()));
        return path;
    }
    static std::vector<uint8_t> ReadAll(const std::wstring& path) {
        std::vector<char> b = testenv::ReadBytes(path);
        return std::vector<uint8_t>(b.begin(), b.end());
    }
    std::wstring dir_;
    std::vector<std::wstring> good_;
};

// What one LoadPngFile call gives: the bitmap's size and bytes, or the error it raised.
struct Outcome {
    bool raised = false;
    std::wstring message;
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const Outcome& o) const {
        return raised == o.raised && message == o.message && width == o.width &&
               height == o.height && bytes == o.bytes;
    }
};

Outcome Load(const std::wstring& file) {
    Outcome out;
    TBitmap bitmap;
    // A picture there before: a load that fails without raising leaves it.
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(3, 2);
    try {
        LoadPngFile(file, &bitmap);
    } catch (const Exception& e) {
        out.raised = true;
        out.message = e.Message();
    }
    out.width = bitmap.Width();
    out.height = bitmap.Height();
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
        out.bytes.insert(out.bytes.end(), row, row + 4 * bitmap.Width());
    }
    return out;
}

// A skin served through a named pipe, a path a decode opens and reads like a file: when a
// decode opens it, the first half of its bytes goes out, the rest only on Release, so the
// decode is held halfway until then. One instance: a second open while it is held fails.
class HeldSkin {
public:
    explicit HeldSkin(const std::vector<char>& bytes)
        : bytes_(bytes), path_(L"\\\\.\\pipe\\" + testenv::UniqueName(L"tp-held-skin")),
          pipe_(CreateNamedPipeW(path_.c_str(), PIPE_ACCESS_OUTBOUND,
                                 PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                 DWORD(bytes.size()), 0, 0, nullptr)) {
        if (pipe_ && opened_ && release_)
            feeder_ = std::thread(&HeldSkin::Feed, this);
    }
    ~HeldSkin() {
        Release();
        if (!feeder_.joinable())
            return;
        // Never opened: this end connects and goes at once, which ends the feeder's wait.
        if (WaitForSingleObject(opened_.get(), 0) != WAIT_OBJECT_0)
            UniqueFile(
                CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        feeder_.join();
    }
    HeldSkin(const HeldSkin&) = delete;
    HeldSkin& operator=(const HeldSkin&) = delete;

    bool Serving() const { return feeder_.joinable(); }
    const std::wstring& Path() const { return path_; }
    // A decode has opened the file and has its first half to read: it is held from here on.
    bool WaitHeld() const {
        return WaitForSingleObject(opened_.get(), FAULT_GUARD_MS) == WAIT_OBJECT_0;
    }
    void Release() {
        released_ = true;
        SetEvent(release_.get());
    }
    bool Released() const { return released_; }

private:
    void Feed() {
        if (!ConnectNamedPipe(pipe_.get(), nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
            return;
        const DWORD half = DWORD(bytes_.size() / 2);
        Write(0, half);
        SetEvent(opened_.get());
        WaitForSingleObject(release_.get(), INFINITE);
        Write(half, DWORD(bytes_.size()) - half);
        // The reader reads what is in the pipe, then its end.
        FlushFileBuffers(pipe_.get());
        pipe_.reset();
    }
    void Write(DWORD from, DWORD count) {
        DWORD wrote = 0;
        WriteFile(pipe_.get(), bytes_.data() + from, count, &wrote, nullptr);
    }

    std::vector<char> bytes_;
    std::wstring path_;
    UniqueFile pipe_;
    UniqueHandle opened_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle release_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> released_{false};
    std::thread feeder_;
};

DWORD HandleCount() {
    DWORD n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    return n;
}

class SkinPrefetchTest : public ::testing::TestWithParam<unsigned> {
protected:
    void TearDown() override { SkinPrefetch::Finish(); }
    SkinFolder folder;
};

} // namespace

TEST_P(SkinPrefetchTest, PixelsDecodedAheadAreThoseDecodedHere) {
    std::vector<std::wstring> files = folder.Good();
    files.push_back(folder.Good()[4]); // listed twice: both loads are served
    std::vector<Outcome> here;
    for (const std::wstring& f : files)
        here.push_back(Load(f));

    SkinPrefetch::Start(files, GetParam());
    EXPECT_EQ(SkinPrefetch::CurrentCounts().workers, int(GetParam()));
    ASSERT_TRUE(SkinPrefetch::WaitDecoded(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        const Outcome ahead = Load(files[i]);
        EXPECT_FALSE(ahead.raised);
        EXPECT_GT(ahead.width, 3);
        EXPECT_TRUE(ahead == here[i]);
    }
    const SkinPrefetch::Counts c = SkinPrefetch::CurrentCounts();
    EXPECT_EQ(c.listed, int(files.size()));
    EXPECT_EQ(c.decoded, int(files.size()));
    EXPECT_EQ(c.taken, int(files.size()));
    EXPECT_EQ(c.declined + c.unlisted + c.failed, 0);
}

TEST_P(SkinPrefetchTest, AFileThatFailsAheadFailsAtItsOwnLoadAsWithout) {
    const std::vector<std::wstring> files = {folder.Good()[0],  folder.missing_, folder.Good()[1],
                                             folder.truncated_, folder.notPng_,  folder.Good()[2]};
    std::vector<Outcome> here;
    for (const std::wstring& f : files)
        here.push_back(Load(f));
    ASSERT_TRUE(here[1].raised); // the file-open error, with the file's name
    EXPECT_NE(here[1].message.find(L"missing.png"), std::wstring::npos);

    SkinPrefetch::Start(files, GetParam());
    EXPECT_TRUE(SkinPrefetch::WaitDecoded(1));
    EXPECT_FALSE(SkinPrefetch::WaitDecoded(2));
    EXPECT_FALSE(SkinPrefetch::WaitDecoded(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Load(files[i]) == here[i]);
    }
    const SkinPrefetch::Counts c = SkinPrefetch::CurrentCounts();
    EXPECT_EQ(c.decoded, 3);
    EXPECT_EQ(c.failed, 3);
    EXPECT_EQ(c.taken, 3);
    EXPECT_EQ(c.declined, 3);
}

TEST_P(SkinPrefetchTest, UnlistedFilesAndFilesTakenAlreadyAreLoadedHere) {
    SkinPrefetch::Start({folder.Good()[0]}, GetParam());
    const Outcome first = Load(folder.Good()[0]);
    const Outcome second = Load(folder.Good()[0]);
    const Outcome other = Load(folder.Good()[5]);
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(other.raised);
    EXPECT_GT(other.width, 3);
    EXPECT_EQ(SkinPrefetch::CurrentCounts().unlisted, 2);
}

TEST_P(SkinPrefetchTest, FinishEndsTheWorkersAndFreesWhatWasNotTaken) {
    std::vector<std::wstring> files;
    for (int k = 0; k < 3; ++k)
        for (const std::wstring& f : folder.Good())
            files.push_back(f);
    files.push_back(folder.missing_);
    auto cycle = [&](bool wait) {
        SkinPrefetch::Start(files, GetParam());
        if (wait)
            SkinPrefetch::WaitDecoded(files.size() - 1);
        Load(files[0]);
        SkinPrefetch::Finish();
        EXPECT_EQ(SkinPrefetch::CurrentCounts().running, 0);
    };
    cycle(true); // the library and the decoder are loaded from here on
    PROCESS_MEMORY_COUNTERS before{};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof(before));
    const DWORD handles = HandleCount();
    for (int i = 0; i < 8; ++i)
        cycle(i % 2 == 0); // finished with every result decoded, or while decoding
    PROCESS_MEMORY_COUNTERS after{};
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after));
    EXPECT_LE(HandleCount(), handles + 2); // no thread or file handle stays behind
    // Each cycle decodes about 1.3 MB of pixels: kept results would add up to ten megabytes.
    EXPECT_LT(after.PagefileUsage, before.PagefileUsage + 3 * 1024 * 1024);
    // Ended without a prefetch, and a second time: nothing happens.
    SkinPrefetch::Finish();
    EXPECT_FALSE(SkinPrefetch::WaitDecoded(0));
}

// A take whose file is still decoding waits for that decode and gets its pixels, decoded once;
// takes of files decoded already meanwhile do not wait for it.
TEST_P(SkinPrefetchTest, ATakeThatMeetsItsFileStillDecodingWaitsForThatDecodeOnly) {
    const std::wstring plain = folder.Good().back();
    HeldSkin held(testenv::ReadBytes(plain));
    ASSERT_TRUE(held.Serving());
    const Outcome direct = Load(plain);
    std::vector<std::wstring> files(folder.Good().begin(), folder.Good().begin() + 5);
    std::vector<Outcome> here;
    for (const std::wstring& f : files)
        here.push_back(Load(f));
    files.push_back(held.Path());

    SkinPrefetch::Start(files, GetParam());
    ASSERT_TRUE(held.WaitHeld());
    ASSERT_TRUE(SkinPrefetch::WaitDecoded(files.size() - 1));
    {
        prefetchtest::ReleaseWhenATakeWaits releaser([&held] { held.Release(); });
        for (size_t i = 0; i + 1 < files.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(Load(files[i]) == here[i]);
            EXPECT_FALSE(held.Released()); // taken while the other file was held
        }
        const Outcome ahead = Load(held.Path());
        EXPECT_TRUE(held.Released());
        EXPECT_FALSE(ahead.raised) << ahead.message;
        EXPECT_GT(ahead.width, 3);
        EXPECT_TRUE(ahead == direct);
        EXPECT_EQ(releaser.TakenBefore(), int(files.size()) - 1);
    }
    const SkinPrefetch::Counts c = SkinPrefetch::CurrentCounts();
    EXPECT_EQ(c.waited, 1);
    EXPECT_EQ(c.decoded, int(files.size()));
    EXPECT_EQ(c.taken, int(files.size()));
    EXPECT_EQ(c.declined + c.unlisted + c.failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, SkinPrefetchTest, ::testing::Values(1u, 4u));

TEST(SkinPrefetchOneProcessor, OneWorkerDecodesEveryFile) {
    SkinFolder folder;
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    DWORD_PTR lowest = process & (~process + 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest));
    struct Restore {
        DWORD_PTR mask;
        ~Restore() { SetProcessAffinityMask(GetCurrentProcess(), mask); }
    } restore{process};
    std::vector<Outcome> here;
    for (const std::wstring& f : folder.Good())
        here.push_back(Load(f));

    SkinPrefetch::Start(folder.Good());
    EXPECT_EQ(SkinPrefetch::CurrentCounts().workers, 1);
    // Taken as they come, the worker racing this thread: each load still gets its pixels.
    for (size_t i = 0; i < folder.Good().size(); ++i)
        EXPECT_TRUE(Load(folder.Good()[i]) == here[i]) << i;
    SkinPrefetch::Finish();
    const SkinPrefetch::Counts c = SkinPrefetch::CurrentCounts();
    EXPECT_EQ(c.running, 0);
    EXPECT_EQ(c.taken + c.declined, int(folder.Good().size()));
    // Every decode was taken: none of a file this thread had taken over already.
    EXPECT_EQ(c.decoded, c.taken);
}

// Files the one worker has not begun while it is held on the first are the caller's when their
// takes come: loaded here, and not decoded ahead once the worker goes on.
TEST(SkinPrefetchHeld, FilesNoWorkerHasBegunAreLoadedHereAndNotDecodedAheadAfter) {
    SkinFolder folder;
    struct FinishLast {
        ~FinishLast() { SkinPrefetch::Finish(); }
    } finish; // after the held file's release, on every way out
    HeldSkin held(testenv::ReadBytes(folder.Good()[0]));
    ASSERT_TRUE(held.Serving());
    const Outcome direct = Load(folder.Good()[0]);
    std::vector<std::wstring> files{held.Path()};
    std::vector<Outcome> here;
    for (int i = 1; i < 6; ++i) {
        files.push_back(folder.Good()[i]);
        here.push_back(Load(folder.Good()[i]));
    }

    SkinPrefetch::Start(files, 1);
    ASSERT_TRUE(held.WaitHeld());
    for (size_t i = 1; i < files.size(); ++i)
        EXPECT_TRUE(Load(files[i]) == here[i - 1]) << i;
    held.Release();
    EXPECT_TRUE(Load(held.Path()) == direct);
    // The worker ends by itself once no listed file is left to it.
    EXPECT_TRUE(prefetchtest::WaitForCounts(
        [](const SkinPrefetch::Counts& counts) { return counts.running == 0; }));
    const SkinPrefetch::Counts c = SkinPrefetch::CurrentCounts();
    EXPECT_EQ(c.decoded, 1);
    EXPECT_EQ(c.taken, 1);
    EXPECT_EQ(c.declined, int(files.size()) - 1);
}

namespace {
using BeginThread = uintptr_t(__cdecl*)(void*, unsigned, unsigned(__stdcall*)(void*), void*,
                                        unsigned, unsigned*);
BeginThread realBeginThread = nullptr;
uintptr_t __cdecl NoThread(void*, unsigned, unsigned(__stdcall*)(void*), void*, unsigned,
                           unsigned*) {
    errno = EAGAIN;
    return 0;
}
} // namespace

// No worker could be started (the system has no thread to give): nothing decodes ahead, a wait
// for the decodes answers at once instead of waiting for ever, and every file is the caller's.
TEST(SkinPrefetchNoWorker, AWaitForTheDecodesAnswersAtOnceAndEveryFileIsLoadedHere) {
    SkinFolder folder;
    struct FinishLast {
        ~FinishLast() { SkinPrefetch::Finish(); }
    } finish;
    std::vector<Outcome> here;
    for (const std::wstring& f : folder.Good())
        here.push_back(Load(f));
    {
        ScopedImportHook<BeginThread> hook(realBeginThread, "msvcrt.dll", "_beginthreadex",
                                           &NoThread);
        ASSERT_TRUE(hook.Patched());
        SkinPrefetch::Start(folder.Good(), 1);
    }
    EXPECT_EQ(SkinPrefetch::CurrentCounts().workers, 0);

    // Waited for on a thread of its own: a wait that never answers is ended by Finish.
    std::atomic<int> answer{-1};
    UniqueHandle answered(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread waiter([&] {
        answer = SkinPrefetch::WaitDecoded(folder.Good().size()) ? 1 : 0;
        SetEvent(answered.get());
    });
    const bool inTime = WaitForSingleObject(answered.get(), FAULT_GUARD_MS) == WAIT_OBJECT_0;
    if (!inTime)
        SkinPrefetch::Finish();
    waiter.join();
    EXPECT_TRUE(inTime) << "the wait for the decodes did not answer";
    EXPECT_EQ(answer.load(), 0);

    for (size_t i = 0; i < folder.Good().size(); ++i)
        EXPECT_TRUE(Load(folder.Good()[i]) == here[i]) << i;
    const SkinPrefetch::Counts c = SkinPrefetch::CurrentCounts();
    EXPECT_EQ(c.decoded + c.taken, 0);
    EXPECT_EQ(c.declined, int(folder.Good().size()));
}

TEST(SkinPrefetchStartup, OneWorkerAt100PercentAndTwoAboveItWithAProcessorForEach) {
    const struct {
        int dpi;
        unsigned processors;
        unsigned workers;
    } cases[] = {{96, 15, 1}, {96, 1, 1},  {120, 15, 2}, {144, 3, 2}, {192, 4, 2},
                 {480, 3, 2}, {192, 2, 1}, {192, 1, 1},  {120, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(SkinPrefetch::StartupWorkers(c.dpi, c.processors), c.workers)
            << c.dpi << " DPI, " << c.processors << " processors";
}

TEST(SkinPrefetchStartup, UsableProcessorsAreThoseOfTheAffinityMask) {
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    struct Restore {
        DWORD_PTR mask;
        ~Restore() { SetProcessAffinityMask(GetCurrentProcess(), mask); }
    } restore{process};
    unsigned all = 0;
    for (DWORD_PTR m = process; m; m &= m - 1)
        ++all;
    EXPECT_EQ(SkinPrefetch::UsableProcessors(), all);
    const DWORD_PTR lowest = process & (~process + 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest));
    EXPECT_EQ(SkinPrefetch::UsableProcessors(), 1u);
    const DWORD_PTR rest = process & ~lowest;
    if (rest) {
        const DWORD_PTR two = lowest | (rest & (~rest + 1));
        ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), two));
        EXPECT_EQ(SkinPrefetch::UsableProcessors(), 2u);
    }
}
