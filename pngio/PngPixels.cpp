// Debian's stb_image for PNG only: no file access, no other formats, and no failure message
// kept in a global, so that calls on several threads share nothing that is written. Its option
// flags are plain globals that nothing sets, read only (per-thread copies would bring in the
// runtime's thread-local storage and the threads library behind it).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_THREAD_LOCALS
#include <stb_image.h>

#include "pngio/PngPixels.h"
#include "pngio/PngChunks.h"
#include <cstdlib>

uint8_t* DecodePngPixels(const uint8_t* png, size_t size, uint32_t* width, uint32_t* height) {
    if (size > 0x7FFFFFFF)
        return nullptr;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png, int(size), &w, &h, &channels, 4);
    if (!pixels || w <= 0 || h <= 0) {
        stbi_image_free(pixels);
        return nullptr;
    }
    *width = uint32_t(w);
    *height = uint32_t(h);
    return pixels;
}

void FreePngPixels(uint8_t* pixels) {
    stbi_image_free(pixels);
}

namespace {
// A block from malloc, freed on scope exit.
struct Block {
    explicit Block(uint64_t size) : p(size <= SIZE_MAX ? std::malloc(size_t(size)) : nullptr) {}
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { std::free(p); }
    void* p;
};
} // namespace

InflateCheck CheckInflatedData(const uint8_t* png, size_t size, const PngHeaderInfo& info) {
    const uint64_t expected = InflatedSize(info);
    const size_t packed = GatherImageData(png, size, nullptr);
    if (expected == 0 || expected > 0x7FFFFFFF || packed > 0x7FFFFFFF)
        return InflateCheck::Damaged;
    Block data(packed ? packed : 1), out(expected);
    if (!data.p || !out.p)
        return InflateCheck::OutOfMemory;
    GatherImageData(png, size, static_cast<uint8_t*>(data.p));
    // A fixed output block: inflating past its end fails.
    const int n = stbi_zlib_decode_buffer(static_cast<char*>(out.p), int(expected),
                                          static_cast<const char*>(data.p), int(packed));
    return n == int(expected) ? InflateCheck::Fits : InflateCheck::Damaged;
}

bool DecodeMemoryAvailable(const PngHeaderInfo& info) {
    // The inflated data, the unfiltered image at its depth and the 8-bit RGBA result.
    const uint64_t pixels = uint64_t(info.width) * info.height;
    Block block(InflatedSize(info) + pixels * 4 * (info.bitDepth == 16 ? 2 : 1) + pixels * 4);
    return block.p != nullptr;
}
