/*
 * Binds pngio.dll at run time, has it decode PNG data and converts the RGB or RGBA rows it returns
 * to B, G, R, A bytes. LoadPngFile tries the prefetched picture, then the one made for the display
 * scale, and last the file itself through PngManager::LoadFromStream, whose failure it turns into
 * an exception with a readable reason. DecodePngFile instead leaves the record in a DecodedPng, to
 * be copied out later. Both routes convert pixels in CopyPngRow, and a record the library has
 * filled goes back through its own free procedure. Failure texts depend on the thread's last
 * error, so it must be read before other system calls.
 */
#include "imaging/PngManager.h"
#include "imaging/SkinPrefetch.h"
#include "imaging/SkinScale.h"
#include "platform/SysUtils.h"
#include "platform/TBitmap.h"
#include "platform/TFileStream.h"
#include <cstring>
#include <vector>

namespace {

// Frees a filled record on scope exit.
class PngDataHolder {
public:
    explicit PngDataHolder(FreePngDataProc free) : FFree(free) {}
    ~PngDataHolder() {
        // A record whose read failed is never handed to the library: FFilled is set only after
        // FRead succeeds.
        if (FFilled)
            FFree(&FData);
    }
    // A copy would release the same record twice.
    PngDataHolder(const PngDataHolder&) = delete;
    PngDataHolder& operator=(const PngDataHolder&) = delete;
    PngImageData* Data() { return &FData; }
    void SetFilled() { FFilled = true; }

private:
    FreePngDataProc FFree;
    PngImageData FData = {};
    bool FFilled = false;
};

} // namespace

int32_t __stdcall StreamReadProc(void* user, void* buffer, int32_t count) {
    // No exception may cross the library's frames: a throwing stream reads as a failure.
    try {
        // A cast from void* adjusts no base pointer, so user must have been converted from a
        // TStream*, not from a derived stream's pointer. LoadFromStream's parameter type sees to
        // that.
        return static_cast<TStream*>(user)->Read(buffer, count);
    } catch (...) {
        return -1;
    }
}

namespace {

// One row of the record into dest, destBytesPerPixel 3 or 4.
void CopyPngRow(const PngImageData& data, uint32_t r, uint8_t* d, int D) {
    // Colour type 6 is PNG's RGBA; any other value is read as three bytes per pixel.
    const int S = data.colorType == 6 ? 4 : 3;
    const uint8_t* s = data.rows[r];
    for (uint32_t x = 0; x < data.width; ++x, s += S, d += D) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        // Alpha is not multiplied into the colour. RGBA 10, 20, 30, 0 becomes four zeros with D =
        // 4, but 30, 20, 10 with D = 3, where alpha is dropped and the hidden colour stays.
        if (D == 4) {
            if (S == 4) {
                d[3] = s[3];
                if (s[3] == 0)
                    d[0] = d[1] = d[2] = 0;
            } else {
                d[3] = 255;
            }
        }
    }
}

// The record's size is one a bitmap can take.
bool Usable(const PngImageData& data) {
    // The upper bounds matter because both sides are cast to int for the bitmap.
    return data.width != 0 && data.height != 0 && data.rows && data.width <= 0x7FFFFFFF &&
           data.height <= 0x7FFFFFFF;
}

} // namespace

void CopyPngPixels(const PngImageData& data, TBitmap* bitmap, int destBytesPerPixel) {
    // The size must be set before rows are requested, and the bitmap's format must already match
    // destBytesPerPixel, since nothing here sets it.
    bitmap->SetSize(int(data.width), int(data.height));
    for (uint32_t r = 0; r < data.height; ++r)
        CopyPngRow(data, r, static_cast<uint8_t*>(bitmap->ScanLine(int(r))), destBytesPerPixel);
}

void FillBitmap(const DecodedPng& png, TBitmap* bitmap) {
    // Unlike the BgraPixels overload, this one leaves the pixel format alone, so the caller sets
    // pf32bit first.
    CopyPngPixels(png.Data(), bitmap, 4);
}

BgraPixels BgraOf(const PngImageData& data) {
    BgraPixels out;
    out.Width = int(data.width);
    out.Height = int(data.height);
    out.Bytes.resize(size_t(data.width) * data.height * 4);
    // Rows are packed without padding: at width 10, row 2 starts at byte 80.
    for (uint32_t r = 0; r < data.height; ++r)
        CopyPngRow(data, r, &out.Bytes[size_t(r) * data.width * 4], 4);
    return out;
}

namespace {

int32_t __stdcall FileReadProc(void* user, void* buffer, int32_t count) {
    DWORD got = 0;
    // A failed read looks like the end of the data, whereas StreamReadProc reports -1 when the
    // stream throws.
    if (count <= 0 || !ReadFile(static_cast<HANDLE>(user), buffer, DWORD(count), &got, nullptr))
        return 0;
    return int32_t(got);
}

// Opened as LoadPngFile's stream opens it: read-only, others may read and write.
UniqueFile OpenForReading(const std::wstring& fileName) {
    return UniqueFile(CreateFileW(fileName.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

} // namespace

bool DecodePngFile(const std::wstring& fileName, DecodedPng& out) {
    // If the file cannot be opened, out keeps the record it held; once DecodeToMemory runs, the
    // old record is gone whatever the result.
    UniqueFile handle = OpenForReading(fileName);
    if (!handle)
        return false;
    return PngManager::Instance().DecodeToMemory(FileReadProc, handle.get(), out);
}

bool ReadPngSize(const std::wstring& fileName, int& width, int& height) {
    UniqueFile handle = OpenForReading(fileName);
    if (!handle)
        return false;
    // Signature, then the first chunk: length 13, "IHDR", width and height big-endian.
    static const uint8_t start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    uint8_t head[24] = {};
    DWORD got = 0;
    // A file shorter than 24 bytes fails here, and width and height are written only on success.
    if (!ReadFile(handle.get(), head, sizeof head, &got, nullptr) || got != sizeof head ||
        memcmp(head, start, sizeof start) != 0)
        return false;
    // Bytes 0, 0, 1, 44 give 256 + 44 = 300.
    auto big = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 |
               uint32_t(head[at + 2]) << 8 | uint32_t(head[at + 3]);
    };
    // Only the sides are checked, so a size returned here does not promise that the file will
    // decode.
    const uint32_t w = big(16), h = big(20);
    if (w == 0 || h == 0 || w > PNGIO_MAX_SIDE || h > PNGIO_MAX_SIDE)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

PngManager& PngManager::Instance() {
    // Never destroyed: the library stays loaded until the process ends.
    static PngManager* instance = new PngManager(ExtractFilePath(ModuleFileName()) + L"pngio.dll");
    return *instance;
}

PngManager::PngManager(const std::wstring& libraryPath) {
    // Only a full path is loaded, so no search order applies.
    if (libraryPath.size() < 3 || libraryPath.find(L'\\') == std::wstring::npos)
        return;
    FModule.reset(LoadLibraryW(libraryPath.c_str()));
    if (!FModule)
        return;
    // Both procedures are required by Available(). Any earlier return leaves them null, so loads
    // report false instead of calling through a null pointer.
    FRead = reinterpret_cast<ReadPngExProc>(
        reinterpret_cast<void*>(GetProcAddress(FModule.get(), "ReadPngEx")));
    FFree = reinterpret_cast<FreePngDataProc>(
        reinterpret_cast<void*>(GetProcAddress(FModule.get(), "FreePngData")));
}

bool PngManager::LoadFromStream(TStream* stream, TBitmap* bitmap) {
    if (!Available())
        return false;
    PngDataHolder holder(FFree);
    // The holder is still unmarked on this return, so its destructor makes no library call that
    // could replace the last error.
    if (FRead(holder.Data(), StreamReadProc, stream) == 0)
        return false; // the library's last error stays for the caller
    // Marked before the size check, so that a decoded but unusable record is released too.
    holder.SetFilled();
    const PngImageData& data = *holder.Data();
    if (!Usable(data))
        return false;
    const bool keep32 = bitmap->PixelFormat() == pf32bit;
    bitmap->SetPixelFormat(keep32 ? pf32bit : pf24bit);
    CopyPngPixels(data, bitmap, keep32 ? 4 : 3);
    return true;
}

bool PngManager::DecodeToMemory(PngReadProc read, void* user, DecodedPng& out) {
    // The read below overwrites FData, so an earlier record must be released first or it would
    // leak.
    out.Release();
    if (!Available())
        return false;
    if (FRead(&out.FData, read, user) == 0)
        return false;
    // This is what makes the record count as filled; from here Release returns it to the library.
    out.FFree = FFree;
    if (!Usable(out.FData)) {
        out.Release();
        return false;
    }
    return true;
}

namespace {
uint32_t Be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// An image refused for its size: the size in its header and the limit, or the file's length.
std::wstring TooLargeReason(TStream& stream, const unsigned char* head, int got) {
    static const unsigned char ihdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (got >= 24 && memcmp(head + 8, ihdr, 8) == 0) {
        const uint32_t w = Be32(head + 16), h = Be32(head + 20);
        // The product is taken in 64 bits: 65536 × 65536 would wrap to 0 in 32 and pass the limit.
        if (w > PNGIO_MAX_SIDE || h > PNGIO_MAX_SIDE || uint64_t(w) * h > PNGIO_MAX_PIXELS)
            return L"The PNG image is too large: " + std::to_wstring(w) + L" \u00D7 " +
                   std::to_wstring(h) + L" pixels; the limit is " +
                   std::to_wstring(PNGIO_MAX_SIDE) + L" pixels a side and " +
                   std::to_wstring(PNGIO_MAX_PIXELS) + L" pixels in all.";
    }
    // Seeking to the end yields the length and leaves the stream there, so nothing may read on
    // without rewinding.
    return L"The PNG file is too large: " + std::to_wstring(stream.Seek(0, soEnd)) +
           L" bytes; the limit is " + std::to_wstring(PNGIO_MAX_INPUT_BYTES) + L" bytes.";
}

// Why a file that opened did not decode, from the library's error and the file's first bytes.
std::wstring DecodeFailureReason(TStream& stream, bool libraryAvailable, DWORD error) {
    if (!libraryAvailable)
        return L"The PNG library pngio.dll is missing or incomplete.";
    if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY)
        return L"There is not enough memory to decode the PNG image.";
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[24] = {};
    // The failed decode has moved the stream, so it is rewound to look at the first bytes.
    const int got = stream.Seek(0, soBeginning) == 0 ? stream.Read(head, sizeof head) : 0;
    if (got <= 0)
        return L"The file is empty.";
    // Tested before the size error, so a huge file of another kind is reported as not being a PNG.
    if (got < 8 || memcmp(head, signature, 8) != 0)
        return L"The file is not a PNG image.";
    if (error == ERROR_FILE_TOO_LARGE)
        return TooLargeReason(stream, head, got);
    return L"The PNG image is damaged or cut short.";
}

std::wstring FullPath(const std::wstring& name) {
    std::vector<wchar_t> buf(MAX_PATH);
    DWORD n = GetFullPathNameW(name.c_str(), DWORD(buf.size()), buf.data(), nullptr);
    // When the buffer is too small the call returns the size needed, terminator included: a
    // 300-character path gives 301, and the second call then returns 300. If that fails as well,
    // the name is used as given.
    if (n >= buf.size()) {
        buf.resize(n + 1);
        n = GetFullPathNameW(name.c_str(), DWORD(buf.size()), buf.data(), nullptr);
    }
    return (n == 0 || n >= buf.size()) ? name : std::wstring(buf.data(), n);
}
} // namespace

void LoadPngFile(const std::wstring& fileName, TBitmap* bitmap, int dpi) {
    // Set first because LoadFromStream keeps alpha only for a bitmap that is already pf32bit.
    bitmap->SetPixelFormat(pf32bit);
    // Decoded ahead on a worker: the same pixels. Otherwise (or when that failed) as always.
    if (SkinPrefetch::Take(fileName, bitmap, dpi))
        return;
    if (dpi != SkinScale::BASE_DPI) {
        SkinScale::SkinPixels pixels;
        // A failure here is not reported; control falls through to the unscaled file.
        if (SkinScale::DecodeSkin(fileName, dpi, pixels)) {
            SkinScale::FillBitmap(pixels, bitmap);
            return;
        }
    }
    // The 100 % file, whose failure is the error.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    PngManager& manager = PngManager::Instance();
    if (!manager.LoadFromStream(&stream, bitmap)) {
        // Saved at once, since FullPath and the stream calls in DecodeFailureReason may change it.
        const DWORD error = GetLastError();
        throw EFOpenError(L"Cannot open file \"" + FullPath(fileName) + L"\". " +
                          DecodeFailureReason(stream, manager.Available(), error));
    }
    // It became readable in between: its pixels at the scale.
    if (dpi != SkinScale::BASE_DPI)
        FillBitmap(ResampleBgra(BitmapPixels(bitmap), SkinScale::ScaledSide(bitmap->Width(), dpi),
                                SkinScale::ScaledSide(bitmap->Height(), dpi)),
                   bitmap);
}
