#include "app/RegionFromBitmap.h"
#include "platform/Handles.h"
#include "platform/TBitmap.h"
#include "platform/TForm.h"
#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kGrowBy = 100;
constexpr DWORD kBatchLimit = 250;
constexpr LONG kEmptyBound = 0x7FFFFFFF;

// The RGNDATA block in movable global memory, locked while rectangles are added.
class RegionBuilder {
public:
    RegionBuilder() {
        FMemory = GlobalAlloc(GMEM_MOVEABLE, BlockSize(kGrowBy));
        if (FMemory)
            FData = static_cast<RGNDATA*>(GlobalLock(FMemory));
        if (FData) {
            FCapacity = kGrowBy;
            Reset();
        } else {
            FFailed = true;
        }
    }
    ~RegionBuilder() {
        if (FData)
            GlobalUnlock(FMemory);
        if (FMemory)
            GlobalFree(FMemory);
    }
    RegionBuilder(const RegionBuilder&) = delete;
    RegionBuilder& operator=(const RegionBuilder&) = delete;

    void Add(LONG left, LONG top, LONG right, LONG bottom) {
        if (FFailed)
            return;
        // Growing may move the block: the header is looked up after it.
        if (FData->rdh.nCount == FCapacity && !Grow())
            return;
        RGNDATAHEADER& h = FData->rdh;
        RECT* rects = reinterpret_cast<RECT*>(FData->Buffer);
        rects[h.nCount] = RECT{left, top, right, bottom};
        h.rcBound.left = std::min(h.rcBound.left, left);
        h.rcBound.top = std::min(h.rcBound.top, top);
        h.rcBound.right = std::max(h.rcBound.right, right);
        h.rcBound.bottom = std::max(h.rcBound.bottom, bottom);
        if (++h.nCount == kBatchLimit)
            Flush();
    }

    // Adds one row's runs; a row with exactly the previous row's runs makes the previous
    // row's rectangles one pixel taller instead (the same region with fewer rectangles).
    void AddRow(const std::vector<std::pair<LONG, LONG>>& runs, LONG y) {
        if (FFailed)
            return;
        RGNDATAHEADER& h = FData->rdh;
        if (FPreviousValid && runs == FPrevious && FPreviousBottom == y) {
            RECT* rects = reinterpret_cast<RECT*>(FData->Buffer);
            for (DWORD i = FPreviousStart; i < h.nCount; ++i)
                rects[i].bottom = y + 1;
            if (!runs.empty())
                h.rcBound.bottom = std::max(h.rcBound.bottom, y + 1);
            FPreviousBottom = y + 1;
            return;
        }
        FPreviousStart = h.nCount;
        FFlushes = 0;
        for (const auto& run : runs)
            Add(run.first, y, run.second, y + 1);
        // Rows split over two batches are not extended.
        FPreviousValid = FFlushes == 0 && !FFailed;
        FPrevious = runs;
        FPreviousBottom = y + 1;
    }

    // The pending rectangles become a region merged into the result.
    void Flush() {
        if (FFailed)
            return;
        ++FFlushes;
        FPreviousValid = false;
        UniqueRegion batch(ExtCreateRegion(nullptr, BlockSize(FCapacity), FData));
        if (!batch) {
            FFailed = true;
        } else if (!FResult) {
            FResult = std::move(batch);
        } else if (CombineRgn(FResult.get(), FResult.get(), batch.get(), RGN_OR) == ERROR) {
            FFailed = true;
        }
        Reset();
    }

    // The finished region, or null when any step failed.
    HRGN Finish() {
        Flush();
        return FFailed ? nullptr : FResult.release();
    }

private:
    static DWORD BlockSize(DWORD capacity) {
        return sizeof(RGNDATAHEADER) + sizeof(RECT) * capacity;
    }

    void Reset() {
        RGNDATAHEADER& h = FData->rdh;
        h.dwSize = sizeof(RGNDATAHEADER);
        h.iType = RDH_RECTANGLES;
        h.nCount = 0;
        h.nRgnSize = 0;
        h.rcBound = RECT{kEmptyBound, kEmptyBound, 0, 0};
    }

    bool Grow() {
        GlobalUnlock(FMemory);
        FData = nullptr;
        HGLOBAL bigger = GlobalReAlloc(FMemory, BlockSize(FCapacity + kGrowBy), GMEM_MOVEABLE);
        if (bigger)
            FMemory = bigger;
        FData = static_cast<RGNDATA*>(GlobalLock(FMemory));
        if (!bigger || !FData) {
            FFailed = true;
            return false;
        }
        FCapacity += kGrowBy;
        return true;
    }

    HGLOBAL FMemory = nullptr;
    RGNDATA* FData = nullptr;
    DWORD FCapacity = 0;
    bool FFailed = false;
    UniqueRegion FResult;
    // The last row added: its runs and where its rectangles start in the block.
    std::vector<std::pair<LONG, LONG>> FPrevious;
    DWORD FPreviousStart = 0;
    LONG FPreviousBottom = -1;
    bool FPreviousValid = false;
    int FFlushes = 0;
};

} // namespace

KeyColorBounds MakeKeyColorBounds(COLORREF key, COLORREF tolerance) {
    auto high = [](BYTE k, BYTE t) { return uint8_t(std::min(255, int(k) + int(t))); };
    return KeyColorBounds{GetRValue(key), high(GetRValue(key), GetRValue(tolerance)),
                          GetGValue(key), high(GetGValue(key), GetGValue(tolerance)),
                          GetBValue(key), high(GetBValue(key), GetBValue(tolerance))};
}

namespace {

// Collects runs into whole rows for the builder (rows without runs included).
class RowCollector {
public:
    explicit RowCollector(RegionBuilder& builder) : FBuilder(builder) {}
    void Run(int left, int right, int y) {
        CompleteUpTo(y);
        FRow.emplace_back(left, right);
    }
    void CompleteUpTo(int y) {
        while (FRowY < y) {
            FBuilder.AddRow(FRow, FRowY++);
            FRow.clear();
        }
    }

private:
    RegionBuilder& FBuilder;
    std::vector<std::pair<LONG, LONG>> FRow;
    int FRowY = 0;
};

} // namespace

HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key, COLORREF tolerance) {
    if (!bitmap)
        return nullptr;
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    if (!dc)
        return nullptr;
    BITMAP info = {};
    if (!GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight == 0)
        return nullptr;
    const int width = info.bmWidth, height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;

    // The work picture, a band of rows at a time: 32-bit B, G, R, x rows converted by the
    // system, bottom-up as scan lines are numbered.
    BITMAPINFO bi = DibInfo(width, height, 32);
    const int bandRows = std::max(1, std::min(height, 65536 / width));
    std::vector<uint32_t> band;
    try {
        band.resize(size_t(width) * size_t(bandRows));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const KeyColorBounds bounds = MakeKeyColorBounds(key, tolerance);
    RegionBuilder builder;
    RowCollector rows(builder);
    for (int y0 = 0; y0 < height; y0 += bandRows) {
        const int n = std::min(bandRows, height - y0);
        // Top rows y0 .. y0 + n - 1 are scan lines height - y0 - n .. height - y0 - 1.
        if (GetDIBits(dc.get(), bitmap, UINT(height - y0 - n), UINT(n), band.data(), &bi,
                      DIB_RGB_COLORS) != n)
            return nullptr;
        const uint8_t* top = reinterpret_cast<const uint8_t*>(band.data() + size_t(n - 1) * width);
        ScanNonKeyRuns(top, width, n, -ptrdiff_t(width) * 4, bounds,
                       [&](int left, int right, int y) { rows.Run(left, right, y0 + y); });
    }
    rows.CompleteUpTo(height);
    return builder.Finish();
}

void ApplyWindowRegion(TForm* form, TBitmap* bitmap) {
    if (bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return;
    HRGN region = RegionFromBitmap(bitmap->Handle(), SKIN_KEY_COLOR, 0);
    // The window owns the region once it took it.
    if (region && !SetWindowRgn(form->Handle(), region, TRUE))
        DeleteObject(region);
}
