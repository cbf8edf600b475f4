#include "pngio/StbImagePng.h"

#include "pngio/PngPixels.h"
#include "pngio/PngChunks.h"
#include <cstdlib>
#include <cstring>

namespace {
// A block from malloc, freed on scope exit unless taken.
struct Block {
    Block() = default;
    explicit Block(uint64_t size) : p(size <= SIZE_MAX ? std::malloc(size_t(size)) : nullptr) {}
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { std::free(p); }
    uint8_t* Bytes() const { return static_cast<uint8_t*>(p); }
    void Free() {
        std::free(p);
        p = nullptr;
    }
    void* p = nullptr;
};

// The inflated image data: exactly InflatedSize(info) bytes in raw, else why not.
PixelsOutcome Inflate(const uint8_t* png, size_t size, const PngHeaderInfo& info, Block& raw) {
    const uint64_t expected = InflatedSize(info);
    const size_t packed = GatherImageData(png, size, nullptr);
    if (expected == 0 || expected > 0x7FFFFFFF || packed > 0x7FFFFFFF)
        return PixelsOutcome::Damaged;
    Block data(packed ? packed : 1);
    raw.p = std::malloc(size_t(expected));
    if (!data.p || !raw.p)
        return PixelsOutcome::OutOfMemory;
    GatherImageData(png, size, data.Bytes());
    // A fixed output block: inflating past its end fails.
    const int n = stbi_zlib_decode_buffer(static_cast<char*>(raw.p), int(expected),
                                          static_cast<const char*>(data.p), int(packed));
    return n == int(expected) ? PixelsOutcome::Decoded : PixelsOutcome::Damaged;
}

// Whether memory for decoding the image can be had now (asked after a step failed, to tell
// running out of memory from rows that do not unfilter).
bool DecodeMemoryAvailable(const PngHeaderInfo& info) {
    // The inflated data, the unfiltered image at its depth and the 8-bit RGBA result.
    const uint64_t pixels = uint64_t(info.width) * info.height;
    Block block(InflatedSize(info) + pixels * 4 * (info.bitDepth == 16 ? 2 : 1) + pixels * 4);
    return block.p != nullptr;
}

// The decoder's image in the making; what it holds is freed on scope exit.
struct Image {
    stbi__context context{};
    stbi__png png{};
    explicit Image(const PngHeaderInfo& info) {
        png.s = &context;
        png.depth = info.bitDepth;
        context.img_x = info.width;
        context.img_y = info.height;
        // The samples of a pixel as stored: palette images store one index.
        context.img_n = info.colorType == 3
                            ? 1
                            : ((info.colorType & 2) ? 3 : 1) + ((info.colorType & 4) ? 1 : 0);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() { STBI_FREE(png.out); }
};

// The rest of stb's own PNG decoding from the inflated data on, as stbi_load_from_memory
// does it when asked for four channels: unfiltering and de-interlacing, the tRNS colour key,
// the palette, then four 8-bit channels.
PixelsOutcome Unfilter(const PngHeaderInfo& info, Block& raw, uint8_t** pixels) {
    Image image(info);
    const bool palette = info.colorType == 3;
    const bool keyed = info.hasTrns && !palette;
    const int stored = image.context.img_n;
    // An alpha channel is added while unfiltering for a colour key, and for RGB.
    const int channels = keyed || (!palette && stored == 3) ? stored + 1 : stored;
    const auto expected = static_cast<stbi__uint32>(InflatedSize(info));
    if (!stbi__create_png_image(&image.png, raw.Bytes(), expected, channels, info.bitDepth,
                                info.colorType, info.interlace))
        return DecodeMemoryAvailable(info) ? PixelsOutcome::Damaged : PixelsOutcome::OutOfMemory;
    raw.Free();
    if (keyed && info.bitDepth == 16) {
        stbi__uint16 key[3] = {info.trnsKey[0], info.trnsKey[1], info.trnsKey[2]};
        stbi__compute_transparency16(&image.png, key, channels);
    } else if (keyed) {
        // A key of fewer bits is compared as the samples were widened to 8 bits.
        stbi_uc key[3];
        for (int k = 0; k < 3; ++k)
            key[k] = stbi_uc((info.trnsKey[k] & 255) * stbi__depth_scale_table[info.bitDepth]);
        stbi__compute_transparency(&image.png, key, channels);
    }
    int have = channels;
    if (palette) {
        stbi_uc entries[256 * 4];
        std::memcpy(entries, info.palette, sizeof entries);
        if (!stbi__expand_png_palette(&image.png, entries, int(info.paletteEntries), 4))
            return PixelsOutcome::OutOfMemory;
        have = 4;
    }
    const uint32_t w = info.width, h = info.height;
    auto* result = static_cast<unsigned char*>(image.png.out);
    image.png.out = nullptr;
    if (info.bitDepth == 16) {
        // The high byte of each sample (the same as cutting after adding channels).
        const size_t samples = size_t(w) * h * size_t(have);
        auto* narrow = static_cast<unsigned char*>(stbi__malloc(samples));
        const auto* wide = reinterpret_cast<const stbi__uint16*>(result);
        if (narrow)
            for (size_t i = 0; i < samples; ++i)
                narrow[i] = static_cast<unsigned char>(wide[i] >> 8);
        STBI_FREE(result);
        result = narrow;
        if (!result)
            return PixelsOutcome::OutOfMemory;
    }
    result = stbi__convert_format(result, have, 4, w, h);
    if (!result)
        return PixelsOutcome::OutOfMemory;
    *pixels = static_cast<uint8_t*>(result);
    return PixelsOutcome::Decoded;
}
} // namespace

PixelsOutcome DecodePngPixels(const uint8_t* png, size_t size, const PngHeaderInfo& info,
                              uint8_t** pixels) {
    *pixels = nullptr;
    Block raw;
    const PixelsOutcome inflated = Inflate(png, size, info, raw);
    if (inflated != PixelsOutcome::Decoded)
        return inflated;
    return Unfilter(info, raw, pixels);
}

void FreePngPixels(uint8_t* pixels) {
    stbi_image_free(pixels);
}
