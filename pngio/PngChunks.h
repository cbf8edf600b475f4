// Structural check of a PNG byte stream: signature, chunk lengths and CRCs, header values,
// chunk order, and what the decoder needs to know about transparency.
#pragma once
#include <cstddef>
#include <cstdint>

struct PngHeaderInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colorType = 0;
    uint8_t interlace = 0;
    bool hasTrns = false;     // a tRNS chunk is present
    bool tooLarge = false;    // the header's size is beyond the library's limits
    uint16_t trnsKey[3] = {}; // grey (index 0) or R, G, B key of colour types 0 and 2
    // Colour type 3: R, G, B, A of each entry as the last PLTE and the tRNS chunk give them
    // (alpha 255 where tRNS gives none), and how many entries PLTE gave.
    uint8_t palette[256 * 4] = {};
    uint32_t paletteEntries = 0;
};

// True when data is a complete, well-formed PNG (up to IEND) whose dimensions lie within
// the library's limits (when they do not, info.tooLarge is set). Pixel data itself is not
// inflated here.
bool CheckPngChunks(const uint8_t* data, size_t size, PngHeaderInfo& info);

// The bytes the image data inflates to by the header: every row (of every interlace pass) with
// its filter byte.
uint64_t InflatedSize(const PngHeaderInfo& info);

// The bodies of the IDAT chunks of a checked stream, one after another, copied to dest (when
// not null); returns their total size.
size_t GatherImageData(const uint8_t* data, size_t size, uint8_t* dest);

// Whether the delivered rows carry alpha.
inline bool HasTransparency(const PngHeaderInfo& info) {
    return info.colorType == 4 || info.colorType == 6 || info.hasTrns;
}
