// Skin PNGs into 32-bit bitmaps (B, G, R, A, straight alpha, all-zero where alpha is 0),
// decoded by pngio.dll from the executable's folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "imaging/Resample.h"
#include "pngio/pngio.h"
#include "platform/Handles.h"

class TBitmap;
class TStream;

// Sets bitmap to pf32bit and loads the file into it at the display's dpi: at 96 the file
// itself, else the picture SkinScale::DecodeSkin gives for that scale. Raises EFOpenError
// ("Cannot open file \"<name>\". <reason>") when the file cannot be opened or does not decode
// (empty, not a PNG, damaged or cut short, too large with its size and the limit, out of
// memory, or no pngio.dll); the bitmap then keeps its size and content.
void LoadPngFile(const std::wstring& fileName, TBitmap* bitmap, int dpi = 96);

// The width and height in a PNG file's header, without decoding it. False when the file cannot
// be read or does not start as a PNG.
bool ReadPngSize(const std::wstring& fileName, int& width, int& height);

// The read procedure handed to pngio.dll: user is the TStream.
int32_t __stdcall StreamReadProc(void* user, void* buffer, int32_t count);

// A record filled by pngio.dll and held until its pixels are put into a bitmap; released
// through the library when it goes.
class DecodedPng {
public:
    DecodedPng() = default;
    DecodedPng(DecodedPng&& o) noexcept : FData(o.FData), FFree(o.FFree) { o.FFree = nullptr; }
    DecodedPng& operator=(DecodedPng&& o) noexcept {
        if (this != &o) {
            Release();
            FData = o.FData;
            FFree = o.FFree;
            o.FFree = nullptr;
        }
        return *this;
    }
    DecodedPng(const DecodedPng&) = delete;
    DecodedPng& operator=(const DecodedPng&) = delete;
    ~DecodedPng() { Release(); }
    bool Filled() const { return FFree != nullptr; }
    const PngImageData& Data() const { return FData; }

private:
    friend class PngManager;
    void Release() {
        if (FFree)
            FFree(&FData);
        FFree = nullptr;
    }
    PngImageData FData = {};
    FreePngDataProc FFree = nullptr;
};

// Puts a decoded record into a pf32bit bitmap: CopyPngPixels with 4 bytes per pixel.
void FillBitmap(const DecodedPng& png, TBitmap* bitmap);

// The record's pixels as a pf32bit bitmap would hold them.
BgraPixels BgraOf(const PngImageData& data);

// Decodes the file (opened read-only, others may read and write) through the singleton.
// Callable on any thread; false when it cannot be opened or does not decode.
bool DecodePngFile(const std::wstring& fileName, DecodedPng& out);

// Bytes of the decoded record into bitmap: Width and Height from the record, red and blue
// swapped; with 4 destination bytes per pixel alpha is copied (255 for RGB rows) and pixels
// of alpha 0 become all-zero.
void CopyPngPixels(const PngImageData& data, TBitmap* bitmap, int destBytesPerPixel);

class PngManager {
public:
    static PngManager& Instance();

    // Loads pngio.dll from the given full path (the singleton uses the executable's folder).
    explicit PngManager(const std::wstring& libraryPath);
    PngManager(const PngManager&) = delete;
    PngManager& operator=(const PngManager&) = delete;

    // True when an image was decoded and copied; pf32bit bitmaps stay 32-bit, any other
    // format becomes pf24bit. On false the bitmap is untouched, and when the library refused
    // the stream the thread's last error is the library's reason.
    bool LoadFromStream(TStream* stream, TBitmap* bitmap);
    bool Available() const { return FRead && FFree; }
    // Decodes what read delivers into memory, with the checks of LoadFromStream. Callable on
    // any thread: the library shares nothing between calls.
    bool DecodeToMemory(PngReadProc read, void* user, DecodedPng& out);

private:
    UniqueModule FModule;
    ReadPngExProc FRead = nullptr;
    FreePngDataProc FFree = nullptr;
};
