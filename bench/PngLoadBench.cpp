// LoadPngFile on a 640 x 400 RGBA skin; the reference is the library's decode alone. Then the
// same skin loaded at 150 % without a file for that scale, against the load at 100 %.
#include <windows.h>
#include <wincodec.h>
#include <cstdio>
#include <string>
#include <vector>
#include "bench/BenchTiming.h"
#include "imaging/PngManager.h"
#include "platform/SysUtils.h"
#include "platform/TBitmap.h"

namespace {

constexpr UINT W = 640, H = 400;

// Holds one COM reference and releases it at the end of its scope; p stays null when creation
// failed. Pass p on rather than the holder, since a copy would release the same pointer a second
// time.
template <class T> struct Com {
    T* p = nullptr;
    ~Com() {
        if (p)
            p->Release();
    }
    T* operator->() { return p; }
};

// A compressed RGBA skin written by the system's PNG encoder.
bool WriteSkin(const std::wstring& path) {
    std::vector<uint8_t> px(size_t(W) * H * 4);
    for (UINT y = 0; y < H; ++y)
        for (UINT x = 0; x < W; ++x) {
            uint8_t* p = &px[(size_t(y) * W + x) * 4];
            // Bytes lie in BGRA order: blue rises from left to right, green from top to bottom,
            // and red is an XOR pattern between 100 and 163.
            p[0] = uint8_t(x * 255 / W);
            p[1] = uint8_t(y * 255 / H);
            p[2] = uint8_t((x ^ y) & 0x3F) + 100;
            UINT edge = std::min(std::min(x, W - 1 - x), std::min(y, H - 1 - y));
            // The alpha fades in over the outer 8 pixels: 0 at the edge, 32 one pixel in, 224 at
            // seven. From 8 on it is set to 255, because 8 * 32 = 256 would wrap to 0 in a byte.
            p[3] = edge < 8 ? uint8_t(edge * 32) : 255;
        }
    // Destroyed in reverse order, so the frame goes before the encoder, the stream and the
    // factory.
    Com<IWICImagingFactory> f;
    Com<IWICStream> s;
    Com<IWICBitmapEncoder> e;
    Com<IWICBitmapFrameEncode> fr;
    WICPixelFormatGUID fmt = GUID_WICPixelFormat32bppBGRA;
    // Each step needs the one before it, and the chain stops at the first failure. SetPixelFormat
    // may put another format into fmt, hence the comparison before the BGRA bytes are written. The
    // frame is committed before the encoder.
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, reinterpret_cast<void**>(&f.p))) &&
           SUCCEEDED(f->CreateStream(&s.p)) &&
           SUCCEEDED(s->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
           SUCCEEDED(f->CreateEncoder(GUID_ContainerFormatPng, nullptr, &e.p)) &&
           SUCCEEDED(e->Initialize(s.p, WICBitmapEncoderNoCache)) &&
           SUCCEEDED(e->CreateNewFrame(&fr.p, nullptr)) && SUCCEEDED(fr->Initialize(nullptr)) &&
           SUCCEEDED(fr->SetSize(W, H)) && SUCCEEDED(fr->SetPixelFormat(&fmt)) &&
           IsEqualGUID(fmt, GUID_WICPixelFormat32bppBGRA) &&
           SUCCEEDED(fr->WritePixels(H, W * 4, UINT(px.size()), px.data())) &&
           SUCCEEDED(fr->Commit()) && SUCCEEDED(e->Commit());
}

struct Memory {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
};
// Copies at most what is left and returns that count, 0 at the end. pos never passes the size, so
// the subtraction cannot wrap.
int32_t __stdcall MemoryRead(void* user, void* buffer, int32_t count) {
    Memory& m = *static_cast<Memory*>(user);
    size_t n = std::min(size_t(count), m.bytes.size() - m.pos);
    std::memcpy(buffer, m.bytes.data() + m.pos, n);
    m.pos += n;
    return int32_t(n);
}

} // namespace

int main() {
    // COM must be initialized on this thread before WriteSkin creates the imaging factory.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring dir = BenchFolder();
    const std::wstring path = dir + L"bench_skin_640x400.png";
    if (!WriteSkin(path)) {
        std::printf("bench png_load FAILED: could not write the skin\n");
        return 1;
    }
    TBitmap bmp;
    // An untimed load whose size shows that the skin was really read before anything is measured.
    LoadPngFile(path, &bmp);
    if (bmp.Width() != int(W) || bmp.Height() != int(H)) {
        std::printf("bench png_load FAILED: skin did not load\n");
        return 1;
    }
    // The bitmap is made and destroyed inside the timed call, so both count. Of 41 sorted times
    // the median is the one at index 20.
    const double ours = MedianMs(41, [&] {
        TBitmap b;
        LoadPngFile(path, &b);
    });

    // The file is read into memory beforehand, so the reference times decoding without file
    // access.
    Memory mem;
    {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
        mem.bytes.resize(GetFileSize(h, nullptr));
        DWORD got = 0;
        ReadFile(h, mem.bytes.data(), DWORD(mem.bytes.size()), &got, nullptr);
        CloseHandle(h);
    }
    HMODULE lib = LoadLibraryW((dir + L"pngio.dll").c_str());
    auto read =
        reinterpret_cast<ReadPngExProc>(reinterpret_cast<void*>(GetProcAddress(lib, "ReadPngEx")));
    auto free = reinterpret_cast<FreePngDataProc>(
        reinterpret_cast<void*>(GetProcAddress(lib, "FreePngData")));
    const double decode = MedianMs(41, [&] {
        // Without this rewind each run after the first would start where the last one stopped
        // reading.
        mem.pos = 0;
        PngImageData d = {};
        if (read(&d, MemoryRead, &mem))
            free(&d);
    });
    // ratio below 1: the share of LoadPngFile that is the decode itself.
    Report("png_load_640x400_rgba", ours, decode);
    // At 150 % with no skin shipped for it the 100 % file is resampled to 960 x 600: the ratio
    // is what that costs against the load at 100 %.
    const double resampled = MedianMs(21, [&] {
        TBitmap b;
        LoadPngFile(path, &b, 144);
    });
    // Report divides its last argument by the one before: 10 ms resampled against 4 ms at 100 %
    // prints a ratio of 0.40.
    Report("png_load_640x400_resampled_to_150", resampled, ours);
    DeleteFileW(path.c_str());
    return 0;
}
