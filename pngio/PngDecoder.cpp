// ReadPngEx / FreePngData: the stream is gathered, checked chunk by chunk, and decoded by the
// system's imaging component into 8-bit rows. Nothing is shared between calls: the library
// may decode on several threads at once.
#include <windows.h>
#include <wincodec.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include "pngio/PngChunks.h"
#include "pngio/pngio.h"

namespace {

template <class T> class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p)
            p->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** Out() { return &p; }
    T* operator->() const { return p; }
    T* Get() const { return p; }

private:
    T* p = nullptr;
};

// COM for the calling thread, balanced; a thread already in another apartment keeps it.
class ComScope {
public:
    ComScope() : hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        if (SUCCEEDED(hr))
            CoUninitialize();
    }
    bool Usable() const { return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE; }

private:
    HRESULT hr;
};

bool ReadAll(PngReadProc read, void* user, std::vector<uint8_t>& out) {
    const int32_t chunk = 64 * 1024;
    size_t size = 0;
    while (true) {
        out.resize(size + chunk);
        int32_t n = read(user, out.data() + size, chunk);
        if (n < 0 || n > chunk)
            return false;
        if (n == 0)
            break;
        size += size_t(n);
        if (size > PNGIO_MAX_INPUT_BYTES)
            return false;
    }
    out.resize(size);
    return true;
}

// Decodes to 32bpp B, G, R, A, top row first, stride width * 4. The decoder, its stream and the
// converter are made directly, without the imaging factory's search of the registered
// decoders; each call owns its objects in the calling thread's apartment, so calls on
// several threads at once share nothing.
bool DecodeBgra(const std::vector<uint8_t>& png, const PngHeaderInfo& info,
                std::vector<uint8_t>& bgra) {
    ComScope com;
    if (!com.Usable())
        return false;
    // The stream owns its copy of the bytes and frees it with its last reference.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, png.size());
    if (!copy)
        return false;
    if (void* at = GlobalLock(copy)) {
        std::memcpy(at, png.data(), png.size());
        GlobalUnlock(copy);
    } else {
        GlobalFree(copy);
        return false;
    }
    ComRef<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(copy, TRUE, stream.Out()))) {
        GlobalFree(copy);
        return false;
    }
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(CoCreateInstance(CLSID_WICPngDecoder, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICBitmapDecoder, reinterpret_cast<void**>(decoder.Out()))) ||
        FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)))
        return false;
    ComRef<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Out())))
        return false;
    UINT w = 0, h = 0;
    if (FAILED(frame->GetSize(&w, &h)) || w != info.width || h != info.height)
        return false;
    ComRef<IWICFormatConverter> converter;
    if (FAILED(CoCreateInstance(CLSID_WICDefaultFormatConverter, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICFormatConverter,
                                reinterpret_cast<void**>(converter.Out()))) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    const UINT stride = w * 4;
    bgra.assign(size_t(stride) * h, 0);
    return SUCCEEDED(converter->CopyPixels(nullptr, stride, UINT(bgra.size()), bgra.data()));
}

bool Fill(PngImageData* data, const PngHeaderInfo& info, const std::vector<uint8_t>& bgra) {
    const bool alpha = HasTransparency(info);
    const uint32_t w = info.width, h = info.height;
    const uint32_t rowBytes = w * (alpha ? 4 : 3);
    void* block = std::malloc(sizeof(uint8_t*) * h + size_t(rowBytes) * h);
    if (!block)
        return false;
    uint8_t** rows = static_cast<uint8_t**>(block);
    uint8_t* pixels = reinterpret_cast<uint8_t*>(rows + h);
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* d = pixels + size_t(y) * rowBytes;
        const uint8_t* s = bgra.data() + size_t(y) * w * 4;
        rows[y] = d;
        for (uint32_t x = 0; x < w; ++x, s += 4) {
            *d++ = s[2];
            *d++ = s[1];
            *d++ = s[0];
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

extern "C" int32_t __stdcall ReadPngEx(PngImageData* data, PngReadProc read, void* user) {
    if (!data)
        return 0;
    std::memset(data, 0, sizeof(*data));
    if (!read)
        return 0;
    try {
        std::vector<uint8_t> png;
        if (!ReadAll(read, user, png))
            return 0;
        PngHeaderInfo info;
        if (!CheckPngChunks(png.data(), png.size(), info))
            return 0;
        std::vector<uint8_t> bgra;
        if (!DecodeBgra(png, info, bgra))
            return 0;
        return Fill(data, info, bgra) ? 1 : 0;
    } catch (...) {
        std::memset(data, 0, sizeof(*data));
        return 0;
    }
}

extern "C" void __stdcall FreePngData(PngImageData* data) {
    if (!data)
        return;
    std::free(data->rows);
    std::memset(data, 0, sizeof(*data));
}
