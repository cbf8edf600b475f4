// Skin PNGs into 32-bit bitmaps (B, G, R, A, straight alpha, all-zero where alpha is 0),
// decoded by pngio.dll from the executable's folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "pngio/pngio.h"
#include "platform/Handles.h"

class TBitmap;
class TStream;

// Sets bitmap to pf32bit and loads the file into it. Raises EFOpenError ("Cannot open file
// \"<name>\". <reason>") when the file cannot be opened or does not decode (empty, not a PNG,
// damaged or cut short, or no pngio.dll); the bitmap then keeps its size and content.
void LoadPngFile(const std::wstring& fileName, TBitmap* bitmap);

// The read procedure handed to pngio.dll: user is the TStream.
int32_t __stdcall StreamReadProc(void* user, void* buffer, int32_t count);

// Decoded pixels held in memory: B, G, R, A rows of width * 4 bytes, top row first, alpha as
// CopyPngPixels gives it for a 32-bit bitmap.
struct DecodedPng {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgra;
};

// Puts decoded pixels into a pf32bit bitmap: the same bytes CopyPngPixels would have written.
void FillBitmap(const DecodedPng& png, TBitmap* bitmap);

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
    // format becomes pf24bit. On false the bitmap is untouched.
    bool LoadFromStream(TStream* stream, TBitmap* bitmap);
    bool Available() const { return FRead && FFree; }
    // Decodes what read delivers into memory, with the checks of LoadFromStream. Callable on
    // any thread that has COM set up: the library shares nothing between calls.
    bool DecodeToMemory(PngReadProc read, void* user, DecodedPng& out);

private:
    UniqueModule FModule;
    ReadPngExProc FRead = nullptr;
    FreePngDataProc FFree = nullptr;
};
