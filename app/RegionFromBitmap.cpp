#include "app/RegionFromBitmap.h"
#include "platform/Handles.h"
#include <algorithm>

namespace {

constexpr DWORD kGrowBy = 100;
constexpr DWORD kBatchLimit = 2000;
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
        RGNDATAHEADER& h = FData->rdh;
        if (h.nCount == FCapacity && !Grow())
            return;
        RECT* rects = reinterpret_cast<RECT*>(FData->Buffer);
        rects[h.nCount] = RECT{left, top, right, bottom};
        h.rcBound.left = std::min(h.rcBound.left, left);
        h.rcBound.top = std::min(h.rcBound.top, top);
        h.rcBound.right = std::max(h.rcBound.right, right);
        h.rcBound.bottom = std::max(h.rcBound.bottom, bottom);
        if (++h.nCount == kBatchLimit)
            Flush();
    }

    // The pending rectangles become a region merged into the result.
    void Flush() {
        if (FFailed)
            return;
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
};

} // namespace

KeyColorBounds MakeKeyColorBounds(COLORREF key, COLORREF tolerance) {
    auto high = [](BYTE k, BYTE t) { return uint8_t(std::min(255, int(k) + int(t))); };
    return KeyColorBounds{GetRValue(key), high(GetRValue(key), GetRValue(tolerance)),
                          GetGValue(key), high(GetGValue(key), GetGValue(tolerance)),
                          GetBValue(key), high(GetBValue(key), GetBValue(tolerance))};
}

HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key, COLORREF tolerance) {
    if (!bitmap)
        return nullptr;
    UniqueMemoryDC workDC(CreateCompatibleDC(nullptr));
    if (!workDC)
        return nullptr;
    BITMAP info = {};
    if (!GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight == 0)
        return nullptr;
    const int width = info.bmWidth, height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;

    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height; // bottom-up
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap work(CreateDIBSection(workDC.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!work || !bits)
        return nullptr;
    SelectedObject selectWork(workDC.get(), work.get());
    UniqueMemoryDC sourceDC(CreateCompatibleDC(workDC.get()));
    if (!sourceDC)
        return nullptr;

    BITMAP workInfo = {};
    GetObjectW(work.get(), sizeof(workInfo), &workInfo);
    const ptrdiff_t stride = (workInfo.bmWidthBytes + 3) & ~3;
    {
        SelectedObject selectSource(sourceDC.get(), bitmap);
        BitBlt(workDC.get(), 0, 0, width, height, sourceDC.get(), 0, 0, SRCCOPY);
    }
    GdiFlush();

    RegionBuilder builder;
    const uint8_t* top = static_cast<const uint8_t*>(bits) + stride * (height - 1);
    ScanNonKeyRuns(top, width, height, -stride, MakeKeyColorBounds(key, tolerance),
                   [&](int left, int right, int y) { builder.Add(left, y, right, y + 1); });
    return builder.Finish();
}
