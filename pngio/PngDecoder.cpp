// ReadPngEx / FreePngData: the stream is gathered, checked chunk by chunk, and decoded into
// 8-bit rows. Nothing is shared between calls: the library may decode on several threads at
// once.
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include "pngio/PngChunks.h"
#include "pngio/PngPixels.h"
#include "pngio/pngio.h"

namespace {

// The whole input, in one block that grows as it is read; freed on scope exit.
class Input {
public:
    Input() = default;
    // Copying is ruled out because two objects would free the same block.
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() { std::free(bytes_); }
    const uint8_t* Bytes() const { return bytes_; }
    size_t Size() const { return size_; }

    // ERROR_SUCCESS when the whole stream was read; else why not.
    DWORD ReadAll(PngReadProc read, void* user) {
        const int32_t chunk = 64 * 1024;
        while (true) {
            if (capacity_ - size_ < size_t(chunk)) {
                size_t grown = capacity_ ? capacity_ * 2 : size_t(chunk);
                void* p = std::realloc(bytes_, grown);
                if (!p)
                    return ERROR_NOT_ENOUGH_MEMORY;
                bytes_ = static_cast<uint8_t*>(p);
                capacity_ = grown;
            }
            int32_t n = read(user, bytes_ + size_, chunk);
            if (n < 0 || n > chunk)
                return ERROR_READ_FAULT;
            if (n == 0)
                return ERROR_SUCCESS;
            size_ += size_t(n);
            if (size_ > PNGIO_MAX_INPUT_BYTES)
                return ERROR_FILE_TOO_LARGE;
        }
    }

private:
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Frees decoded pixels on scope exit.
struct PixelsHolder {
    uint8_t* p = nullptr;
    ~PixelsHolder() { FreePngPixels(p); }
};

bool Fill(PngImageData* data, const PngHeaderInfo& info, const uint8_t* rgba) {
    const bool alpha = HasTransparency(info);
    const uint32_t w = info.width, h = info.height;
    const uint32_t rowBytes = w * (alpha ? 4 : 3);
    // Row pointers and pixels share one block, so a single free releases both. With 4-byte
    // pointers, a 10 x 2 RGB image takes 8 + 60 = 68 bytes.
    void* block = std::malloc(sizeof(uint8_t*) * h + size_t(rowBytes) * h);
    if (!block)
        return false;
    uint8_t** rows = static_cast<uint8_t**>(block);
    uint8_t* pixels = reinterpret_cast<uint8_t*>(rows + h);
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* d = pixels + size_t(y) * rowBytes;
        const uint8_t* s = rgba + size_t(y) * w * 4;
        rows[y] = d;
        for (uint32_t x = 0; x < w; ++x, s += 4) {
            *d++ = s[0];
            *d++ = s[1];
            *d++ = s[2];
            if (alpha)
                *d++ = s[3];
        }
    }
    data->width = w;
    data->height = h;
    data->bitDepth = 8;
    data->colorType = alpha ? 6 : 2;
    data->rowBytes = rowBytes;
    data->rows = rows;
    return true;
}

} // namespace

namespace {
// A failed call: nothing filled, the reason left as the thread's last error.
int32_t Failed(DWORD error) {
    SetLastError(error);
    return 0;
}

DWORD Decode(PngImageData* data, PngReadProc read, void* user) {
    Input png;
    const DWORD input = png.ReadAll(read, user);
    if (input != ERROR_SUCCESS)
        return input;
    PngHeaderInfo info;
    if (!CheckPngChunks(png.Bytes(), png.Size(), info))
        return info.tooLarge ? ERROR_FILE_TOO_LARGE : ERROR_INVALID_DATA;
    // Inflated no further than the header implies, before anything is allocated for pixels.
    PixelsHolder rgba;
    switch (DecodePngPixels(png.Bytes(), png.Size(), info, &rgba.p)) {
    case PixelsOutcome::Decoded:
        break;
    case PixelsOutcome::Damaged:
        return ERROR_INVALID_DATA;
    case PixelsOutcome::OutOfMemory:
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return Fill(data, info, rgba.p) ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}
} // namespace

extern "C" int32_t __stdcall ReadPngEx(PngImageData* data, PngReadProc read, void* user) {
    if (!data)
        return Failed(ERROR_INVALID_PARAMETER);
    std::memset(data, 0, sizeof(*data));
    if (!read)
        return Failed(ERROR_INVALID_PARAMETER);
    const DWORD error = Decode(data, read, user);
    return error == ERROR_SUCCESS ? 1 : Failed(error);
}

extern "C" void __stdcall FreePngData(PngImageData* data) {
    if (!data)
        return;
    // rows is the start of the shared block, so the pixels go with it. Clearing the struct makes a
    // repeated call free null, which does nothing.
    std::free(data->rows);
    std::memset(data, 0, sizeof(*data));
}
