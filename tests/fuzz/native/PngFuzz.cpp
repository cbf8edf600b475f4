// pngio on arbitrary bytes: the chunk checks, the bounded inflate, the decoder and the row
// filling, through ReadPngEx as the installer calls it.
#include <cstring>
#include "pngio/PngChunks.h"
#include "pngio/pngio.h"
#include "tests/fuzz/native/FuzzInput.h"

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
    unsigned sum = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.rowBytes; ++x)
            sum += image.rows[y][x];
    FreePngData(&image);
    return int(sum & 0);
}
