// pngio on arbitrary bytes: the chunk checks, the bounded inflate, the decoder and the row
// filling, through ReadPngEx as the installer calls it. A decoded image has the pixels stb's own
// whole-stream decode gives it.
#include <cstring>
#include "pngio/PngChunks.h"
#include "pngio/pngio.h"
#include "tests/fuzz/native/FuzzInput.h"
#include "tests/fuzz/native/StbReference.h"

extern "C" int32_t ReadPngEx(PngImageData* data, PngReadProc read, void* user);
extern "C" void FreePngData(PngImageData* data);

namespace {
struct Source {
    const uint8_t* data;
    size_t size, pos;
    size_t piece; // most bytes per call, from the input: reads of every size
};

int32_t Read(void* user, void* buffer, int32_t count) {
    Source& s = *static_cast<Source*>(user);
    size_t n = s.size - s.pos;
    if (n > size_t(count))
        n = size_t(count);
    if (n > s.piece)
        n = s.piece;
    std::memcpy(buffer, s.data + s.pos, n);
    s.pos += n;
    return int32_t(n);
}

// The delivered rows against stb's decode of the same bytes. Palette indices past the palette
// are left out: stb gives them whatever its stack held.
void CompareWithReference(const uint8_t* data, size_t size, const PngHeaderInfo& info,
                          const PngImageData& image) {
    if (info.colorType == 3 && info.paletteEntries < (1u << info.bitDepth))
        return;
    uint32_t w = 0, h = 0;
    uint8_t* reference = fuzz::ReferencePngDecode(data, size, &w, &h);
    fuzz::Check(reference && w == image.width && h == image.height);
    const uint32_t step = image.colorType == 6 ? 4 : 3;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < step; ++c)
                fuzz::Check(image.rows[y][x * step + c] == reference[(size_t(y) * w + x) * 4 + c]);
    fuzz::FreeReferencePixels(reference);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PngHeaderInfo info;
    const bool checked = CheckPngChunks(data, size, info);
    if (checked)
        fuzz::Check(InflatedSize(info) > 0 && !info.tooLarge);

    Source src{data, size, 0, size_t(1) + (size ? data[size - 1] : 0) * 997u};
    PngImageData image;
    if (!ReadPngEx(&image, Read, &src)) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&image);
        for (size_t i = 0; i < sizeof image; ++i)
            fuzz::Check(p[i] == 0); // nothing is left to free
        return 0;
    }
    fuzz::Check(checked && image.width == info.width && image.height == info.height);
    fuzz::Check(image.rowBytes == image.width * (image.colorType == 6 ? 4 : 3));
    // Every delivered byte is readable (the address sanitizer sees any row that is not).
    CompareWithReference(data, size, info, image);
    FreePngData(&image);
    return 0;
}
