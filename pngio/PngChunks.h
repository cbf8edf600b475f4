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
    uint16_t trnsKey[3] = {}; // grey (index 0) or R, G, B key of colour types 0 and 2
};

// True when data is a complete, well-formed PNG (up to IEND) whose dimensions lie within
// the library's limits. Pixel data itself is not inflated here.
bool CheckPngChunks(const uint8_t* data, size_t size, PngHeaderInfo& info);

// Whether the delivered rows carry alpha.
inline bool HasTransparency(const PngHeaderInfo& info) {
    return info.colorType == 4 || info.colorType == 6 || info.hasTrns;
}
