// pngio.dll through the loader: every PNG kind byte by byte, and every kind of bad input.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>
#include <wincodec.h>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "imaging/PngManager.h"
#include "platform/SysUtils.h"
#include "platform/TBitmap.h"
#include "platform/TStream.h"
#include "tests/imaging/PngWriter.h"
#include "tests/support/TestEnv.h"

namespace {

using pngtest::Image;

std::wstring LibraryPath() {
    // A full path, so loading does not depend on the DLL search order. The name is appended
    // directly, so the folder has to end in a separator.
    return ModuleFolder() + L"pngio.dll";
}

// Owns its bytes, so a temporary vector can be handed to it.
class VectorStream : public TStream {
public:
    explicit VectorStream(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}
    int Read(void* buffer, int count) override {
        // A request beyond the end gives what is left, and then 0, which readers take as the end
        // of the stream.
        int n = int(std::min<size_t>(size_t(count), FBytes.size() - FPos));
        std::memcpy(buffer, FBytes.data() + FPos, size_t(n));
        FPos += size_t(n);
        return n;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        // An origin that is neither the beginning nor the current position counts from the end:
        // offset -2 in five bytes goes to 3. A target before the start becomes 0.
        int64_t base = origin == soBeginning ? 0
                       : origin == soCurrent ? int64_t(FPos)
                                             : int64_t(FBytes.size());
        FPos = size_t(std::max<int64_t>(0, base + offset));
        return int64_t(FPos);
    }

private:
    std::vector<uint8_t> FBytes;
    size_t FPos = 0;
};

// Samples that exercise each kind: gradients, a tRNS key on some pixels, alpha 0 under a
// non-zero colour, alpha 1..254.
Image MakeImage(uint8_t type, uint8_t depth, bool interlaced, bool trns, uint32_t w = 13,
                uint32_t h = 11) {
    Image im;
    im.width = w;
    im.height = h;
    im.depth = depth;
    im.colorType = type;
    im.interlaced = interlaced;
    // For the smaller depths this is the largest sample: 1, 3, 15 or 255.
    const uint32_t maxv = depth == 16 ? 255 : (1u << depth) - 1; // 16-bit: high byte range
    // Brings a computed value into range by wrapping: 23 at depth 4 becomes 7. At 16 bits,
    // multiplying by 257 repeats the byte, so 0xAB becomes 0xABAB and its high byte is the
    // expected 8-bit value.
    auto sample = [&](uint32_t v) -> uint16_t {
        v %= maxv + 1;
        return uint16_t(depth == 16 ? v * 257 : v);
    };
    const int ch = im.Channels();
    if (type == 3) {
        // The palette is as long as the depth can address, so no index made below falls outside
        // it: depth 2 gives four entries and indices 0 to 3.
        const uint32_t entries = 1u << depth;
        for (uint32_t i = 0; i < entries; ++i)
            im.palette.insert(im.palette.end(),
                              {uint8_t(i * 37 + 5), uint8_t(i * 11), uint8_t(255 - i * 3)});
        if (trns)
            for (uint32_t i = 0; i < std::min<uint32_t>(entries, 3); ++i)
                im.trns.push_back(uint8_t(i * 100)); // 0, 100, 200; later entries opaque
    }
    // Samples are stored by row, then pixel, then channel; the tests index them in that order.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < ch; ++c) {
                // The different factors make neighbours differ across, down and between channels,
                // so swapped axes or channels show up.
                uint32_t v = x * 23 + y * 41 + uint32_t(c) * 67;
                if ((type == 4 && c == 1) || (type == 6 && c == 3))
                    v = (x + y) % 5 == 0 ? 0 : (x * 19 + y * 7) % 256; // alpha, often 0
                im.samples.push_back(sample(v));
            }
    // A tRNS key has two big-endian bytes per channel at any depth: two bytes for grey, six for
    // RGB. At depth 8 the first RGB pixel is 0, 67, 134, which gives the bytes 0, 0, 0, 67, 0,
    // 134.
    if (trns && (type == 0 || type == 2)) {
        // The key is the first pixel's colour, so it occurs (and other pixels differ).
        for (int c = 0; c < ch; ++c) {
            uint16_t k = im.samples[size_t(c)];
            im.trns.push_back(uint8_t(k >> 8));
            im.trns.push_back(uint8_t(k));
        }
    }
    return im;
}

// Leaves a file behind that the caller has to delete.
std::wstring WriteTempFile(const std::vector<uint8_t>& bytes) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // GetTempPathW gives the folder with its trailing backslash, so the name can follow directly.
    std::wstring path = std::wstring(dir) + testenv::UniqueName(L"png") + L".png";
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    // Closed before the path is returned: it was opened with share mode 0, which would keep the
    // loader from opening it.
    CloseHandle(f);
    return path;
}

// Packs the pixels of the bitmap top row first, with four bytes a pixel for pf32bit and three for
// other formats.
std::vector<uint8_t> BitmapBytes(TBitmap& b) {
    const int size = b.PixelFormat() == pf32bit ? 4 : 3;
    std::vector<uint8_t> out;
    for (int y = 0; y < b.Height(); ++y) {
        // Rows are fetched one by one through ScanLine and only their pixel bytes are copied, so
        // padding at a row's end stays out of comparisons: seven 24-bit pixels give 21 bytes.
        const uint8_t* p = static_cast<const uint8_t*>(b.ScanLine(y));
        out.insert(out.end(), p, p + size * b.Width());
    }
    return out;
}

// Loads the library anew for a test and looks its two functions up. A missing file or export
// leaves null pointers, which is why tests assert both before calling them.
struct Library {
    // Must stay the first member: members are initialised in the order they are declared, and both
    // lookups need the loaded module.
    UniqueModule module{LoadLibraryW(LibraryPath().c_str())};
    ReadPngExProc read = reinterpret_cast<ReadPngExProc>(
        reinterpret_cast<void*>(GetProcAddress(module.get(), "ReadPngEx")));
    // A record filled by read goes back through this function, as the library did the allocating.
    FreePngDataProc free = reinterpret_cast<FreePngDataProc>(
        reinterpret_cast<void*>(GetProcAddress(module.get(), "FreePngData")));
};

// A read procedure over bytes with a chosen misbehaviour.
struct Source {
    // Borrowed, so the vector must outlive the source.
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
    size_t piece = 1u << 30;  // most bytes per call
    // Looked at only when a call starts. With pieces of 7 and failAt 40, positions run 0, 7 and on
    // to 35 and 42, so bytes 40 and 41 are still delivered before the call at 42 fails.
    size_t failAt = SIZE_MAX; // from this offset on: return -1
    bool overReport = false;  // claims one byte more than asked
};
int32_t __stdcall SourceRead(void* user, void* buffer, int32_t count) {
    Source& s = *static_cast<Source*>(user);
    if (s.pos >= s.failAt)
        return -1;
    size_t n = std::min({size_t(count), s.bytes->size() - s.pos, s.piece});
    std::memcpy(buffer, s.bytes->data() + s.pos, n);
    s.pos += n;
    // The false claim is made only when bytes were copied, so the end of the data is still
    // reported as 0. No more than count bytes are written either way.
    return s.overReport && n ? int32_t(count) + 1 : int32_t(n);
}

// Runs one decode from the position src has reached, so each decode needs a fresh Source. After a
// non-zero result the caller must hand data to lib.free.
int32_t Decode(Library& lib, Source& src, PngImageData& data) {
    data = PngImageData{};
    std::memset(&data, 0xCD, sizeof(data)); // the library must clear it on failure
    return lib.read(&data, SourceRead, &src);
}

// Looks at the raw bytes, padding included. This works because Decode filled the whole record with
// 0xCD first, so a field the library forgot to clear is noticed.
bool AllZero(const PngImageData& d) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&d);
    return std::all_of(p, p + sizeof(d), [](uint8_t b) { return b == 0; });
}

} // namespace

struct PngKind {
    const char* name;
    uint8_t type, depth;
    bool interlaced, trns;
    uint32_t deliveredType; // 6 when the source has any transparency
};

// GoogleTest finds this by the type of its argument, so it has to stand in the namespace of
// PngKind. Without it, a failure would show the parameter as raw bytes.
void PrintTo(const PngKind& k, std::ostream* os) {
    *os << k.name;
}

// Both TEST_P bodies below run once for each entry of the EveryKind list.
class PngKinds : public ::testing::TestWithParam<PngKind> {};

// Takes the whole route from encoder to file, loader and bitmap, and compares every byte with the
// writer's own expectation.
TEST_P(PngKinds, LoadPngFileGivesExpectedBgraTopRowFirst) {
    const PngKind& k = GetParam();
    Image im = MakeImage(k.type, k.depth, k.interlaced, k.trns);
    std::wstring path = WriteTempFile(pngtest::Encode(im));
    TBitmap bmp;
    LoadPngFile(path, &bmp);
    // Deleted before the first assertion, since a failing ASSERT leaves the test at once and would
    // leave the file behind.
    DeleteFileW(path.c_str());
    ASSERT_EQ(bmp.PixelFormat(), pf32bit);
    ASSERT_EQ(bmp.Width(), int(im.width));
    ASSERT_EQ(bmp.Height(), int(im.height));
    const std::vector<uint8_t> expected = pngtest::ExpectedBgra(im), got = BitmapBytes(bmp);
    // The sizes must agree before the loop indexes both vectors.
    ASSERT_EQ(got.size(), expected.size());
    // The message turns the byte index back into a place: at width 13, byte 58 is pixel 14, which
    // is x 1, y 1, byte 2.
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(int(got[i]), int(expected[i]))
            << k.name << ": pixel " << i / 4 << " (x " << (i / 4) % im.width << ", y "
            << (i / 4) / im.width << ") byte " << i % 4;
}

// Calls the library directly, without the loader's conversion, so it sees the row format that
// ReadPngEx itself delivers.
TEST_P(PngKinds, LibraryDeliversRgbaOnlyForTransparentSources) {
    const PngKind& k = GetParam();
    Library lib;
    ASSERT_TRUE(lib.read && lib.free);
    Image im = MakeImage(k.type, k.depth, k.interlaced, k.trns);
    std::vector<uint8_t> bytes = pngtest::Encode(im, 40); // several IDAT chunks
    Source src{&bytes};
    PngImageData data;
    ASSERT_NE(Decode(lib, src, data), 0);
    EXPECT_EQ(data.width, im.width);
    EXPECT_EQ(data.height, im.height);
    // Even grey and palette sources arrive as truecolour: type 2 with three bytes a pixel, or type
    // 6 with four when the source has transparency.
    EXPECT_EQ(data.colorType, k.deliveredType);
    const std::vector<uint8_t> expected = pngtest::ExpectedBgra(im);
    const int step = data.colorType == 6 ? 4 : 3;
    for (uint32_t y = 0; y < data.height; ++y)
        for (uint32_t x = 0; x < data.width; ++x) {
            const uint8_t* s = data.rows[y] + step * x;
            // The expected pixels are B, G, R, A while the library's are R, G, B, A, so indices 0
            // and 2 are crossed in the comparison below.
            const uint8_t* e = &expected[(size_t(y) * im.width + x) * 4];
            // Three-byte rows carry no alpha and count as opaque.
            const uint8_t a = step == 4 ? s[3] : 255;
            ASSERT_EQ(int(a), int(e[3])) << x << "," << y;
            if (a != 0) { // colour under alpha 0 is the library's to keep
                ASSERT_TRUE(s[0] == e[2] && s[1] == e[1] && s[2] == e[0]) << x << "," << y;
            }
        }
    lib.free(&data);
    // Freeing also clears the record, so no stale row pointers stay in it.
    EXPECT_TRUE(AllZero(data));
}

// The fields are name, colour type, depth, interlaced, trns and delivered type: "grey8trns" is
// type 0 at 8 bits with a tRNS key, so type 6 is expected. The names become part of the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, PngKinds,
    ::testing::Values(
        PngKind{"grey1", 0, 1, false, false, 2}, PngKind{"grey2", 0, 2, false, false, 2},
        PngKind{"grey4", 0, 4, false, false, 2}, PngKind{"grey8", 0, 8, false, false, 2},
        PngKind{"grey16", 0, 16, false, false, 2}, PngKind{"grey8trns", 0, 8, false, true, 6},
        PngKind{"grey16trns", 0, 16, false, true, 6}, PngKind{"greyalpha8", 4, 8, false, false, 6},
        PngKind{"greyalpha16", 4, 16, false, false, 6}, PngKind{"palette1", 3, 1, false, false, 2},
        PngKind{"palette4", 3, 4, false, false, 2}, PngKind{"palette8", 3, 8, false, false, 2},
        PngKind{"palette2trns", 3, 2, false, true, 6},
        PngKind{"palette8trns", 3, 8, false, true, 6}, PngKind{"rgb8", 2, 8, false, false, 2},
        PngKind{"rgb16", 2, 16, false, false, 2}, PngKind{"rgb8trns", 2, 8, false, true, 6},
        PngKind{"rgb16trns", 2, 16, false, true, 6}, PngKind{"rgba8", 6, 8, false, false, 6},
        PngKind{"rgba16", 6, 16, false, false, 6}, PngKind{"rgba8interlaced", 6, 8, true, false, 6},
        PngKind{"rgb8interlaced", 2, 8, true, false, 2},
        PngKind{"grey16interlaced", 0, 16, true, false, 2},
        PngKind{"palette4trnsinterlaced", 3, 4, true, true, 6}),
    [](const ::testing::TestParamInfo<PngKind>& i) { return std::string(i.param.name); });

namespace {

// A valid small RGBA file and its chunk boundaries, to damage in known places.
std::vector<uint8_t> SmallRgba() {
    // Four rows of a filter byte and 5 * 4 pixel bytes make 84 bytes of image data. The offsets in
    // BadInputs rely on these being in one stored deflate block at the start of the first IDAT.
    return pngtest::Encode(MakeImage(6, 8, false, false, 5, 4));
}

// Rewrites the CRC of the chunk that starts at offset (its length field).
void FixCrc(std::vector<uint8_t>& f, size_t offset) {
    // PNG numbers are big-endian. The length must already be right, as it decides both what is
    // summed and where the CRC goes.
    uint32_t len =
        (uint32_t(f[offset]) << 24) | (f[offset + 1] << 16) | (f[offset + 2] << 8) | f[offset + 3];
    // The CRC covers the type and the data but not the length. For an IHDR of 13 bytes that is 17
    // bytes from offset + 4, with the result stored at offset + 21.
    uint32_t crc = pngtest::Crc(f.data() + offset + 4, 4 + len);
    for (int k = 0; k < 4; ++k)
        f[offset + 8 + len + k] = uint8_t(crc >> (24 - 8 * k));
}

// Offset of the first chunk of that type.
size_t FindChunk(const std::vector<uint8_t>& f, const char* type) {
    // Chunks start after the 8-byte signature, and the loop needs a length and a type to be
    // present before it reads them.
    for (size_t pos = 8; pos + 8 <= f.size();) {
        uint32_t len =
            (uint32_t(f[pos]) << 24) | (f[pos + 1] << 16) | (f[pos + 2] << 8) | f[pos + 3];
        if (std::memcmp(&f[pos + 4], type, 4) == 0)
            return pos;
        // Length, type and CRC take 12 bytes besides the data: from an IHDR at 8 with 13 bytes of
        // data, the next chunk is at 33.
        pos += 12 + len;
    }
    // Callers use the result as an offset without checking it, so they may ask only for chunks the
    // file has.
    return std::string::npos;
}

// Keeps the data of a valid 2 x 2 RGBA image and changes what its header claims, so header and
// data disagree unless the arguments describe that same image.
std::vector<uint8_t> WithHeader(uint32_t w, uint32_t h, uint8_t depth, uint8_t type) {
    Image im = MakeImage(6, 8, false, false, 2, 2);
    std::vector<uint8_t> f = pngtest::Encode(im);
    size_t ihdr = FindChunk(f, "IHDR");
    Image hdr;
    hdr.width = w, hdr.height = h, hdr.depth = depth, hdr.colorType = type;
    std::vector<uint8_t> body = pngtest::Header(hdr);
    // Written over the old IHDR data in place, so the new body must have the same length.
    std::copy(body.begin(), body.end(), f.begin() + ihdr + 8);
    // With the CRC right again, a refusal comes from the header's values and not from a checksum.
    FixCrc(f, ihdr);
    return f;
}

struct BadInput {
    const char* name;
    // A function and not the bytes themselves, so each call builds a fresh file.
    std::function<std::vector<uint8_t>()> make;
};

// Inputs that must be refused. Three tests go through the list, two with ReadPngEx and one with
// the loader, so a new entry has to fail both ways and leave nothing behind.
std::vector<BadInput> BadInputs() {
    return {
        {"empty", [] { return std::vector<uint8_t>(); }},
        {"text", [] { return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}; }},
        {"signature only", [] { return pngtest::Signature(); }},
        {"bitmap header", [] { return std::vector<uint8_t>{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}; }},
        {"bad IDAT crc",
         [] {
             auto f = SmallRgba();
             // Past the 8 bytes of length and type, this is byte 12 of the data. The CRC is left
             // stale on purpose.
             f[FindChunk(f, "IDAT") + 20] ^= 0x55;
             return f;
         }},
        {"stored block length mismatch",
         [] {
             auto f = SmallRgba();
             size_t idat = FindChunk(f, "IDAT");
             // The offset is 8 for the length and type, 2 for the zlib header, and 3 for the
             // block's type byte and LEN. NLEN must be the complement of LEN, so flipping it
             // breaks the pair.
             f[idat + 8 + 2 + 3] ^= 0xFF; // NLEN of the first stored block
             FixCrc(f, idat);
             return f;
         }},
        {"bad zlib header",
         [] {
             auto f = SmallRgba();
             size_t idat = FindChunk(f, "IDAT");
             // The low four bits of the first zlib byte name the method, and 8 is deflate; 0x12
             // has 2 there.
             f[idat + 8] = 0x12;
             FixCrc(f, idat);
             return f;
         }},
        {"bad scanline filter",
         [] {
             auto f = SmallRgba();
             size_t idat = FindChunk(f, "IDAT");
             // The row starts after the 2-byte zlib header and the 5-byte stored block header. PNG
             // defines filters 0 to 4, so 9 is none of them.
             f[idat + 8 + 2 + 5] = 9; // filter byte of row 0
             // keep the zlib checksum right so only the filter is wrong
             std::vector<uint8_t> raw(f.begin() + idat + 8 + 7,
                                      f.begin() + idat + 8 + 7 + (1 + 5 * 4) * 4);
             // Adler-32 over the changed data: a starts at 1 and sums the bytes, b sums the values
             // of a, both modulo 65521.
             uint32_t a = 1, b = 0;
             for (uint8_t c : raw)
                 a = (a + c) % 65521, b = (b + a) % 65521;
             // The checksum follows the 84 raw bytes, big-endian with b in the upper half.
             size_t adler = idat + 8 + 7 + raw.size();
             for (int k = 0; k < 4; ++k)
                 f[adler + k] = uint8_t(((b << 16) | a) >> (24 - 8 * k));
             FixCrc(f, idat);
             return f;
         }},
        {"missing IEND",
         [] {
             auto f = SmallRgba();
             // Cut exactly at a chunk boundary, so the chunks that remain are whole and only the
             // end marker is missing.
             f.resize(FindChunk(f, "IEND"));
             return f;
         }},
        {"missing IDAT",
         [] {
             auto f = SmallRgba();
             size_t idat = FindChunk(f, "IDAT"), iend = FindChunk(f, "IEND");
             // Removes everything from the first IDAT up to IEND; the chunks on both sides stay
             // intact.
             f.erase(f.begin() + idat, f.begin() + iend);
             return f;
         }},
        {"IDAT before IHDR",
         [] {
             auto f = SmallRgba();
             size_t idat = FindChunk(f, "IDAT"), iend = FindChunk(f, "IEND");
             std::vector<uint8_t> moved(f.begin() + idat, f.begin() + iend);
             f.erase(f.begin() + idat, f.begin() + iend);
             // Offset 8 is right behind the signature. The chunks move whole, so their CRCs still
             // hold and only the order is wrong.
             f.insert(f.begin() + 8, moved.begin(), moved.end());
             return f;
         }},
        {"chunk length past the end",
         [] {
             auto f = SmallRgba();
             // Changes the top byte of the length, which then claims at least 0x7F000000 bytes,
             // far more than the file has.
             f[FindChunk(f, "IDAT")] = 0x7F;
             return f;
         }},
        {"palette image without palette", [] { return WithHeader(2, 2, 8, 3); }},
        {"depth 4 truecolour", [] { return WithHeader(2, 2, 4, 2); }},
        {"colour type 5", [] { return WithHeader(2, 2, 8, 5); }},
        {"zero width", [] { return WithHeader(0, 2, 8, 6); }},
        {"side above limit", [] { return WithHeader(PNGIO_MAX_SIDE + 1, 1, 8, 6); }},
        {"pixels above limit", [] { return WithHeader(8192, 8192, 8, 6); }},
        {"absurd size", [] { return WithHeader(0x7FFFFFFF, 0x7FFFFFFF, 8, 6); }},
        {"header says larger than data", [] { return WithHeader(200, 200, 8, 6); }},
        {"header says 16-bit, data 8-bit", [] { return WithHeader(2, 2, 16, 6); }},
    };
}

} // namespace

TEST(PngBadInput, EveryBadFileFailsAndLeavesNothing) {
    Library lib;
    ASSERT_TRUE(lib.read && lib.free);
    for (const BadInput& bad : BadInputs()) {
        std::vector<uint8_t> bytes = bad.make();
        Source src{&bytes};
        PngImageData data;
        EXPECT_EQ(Decode(lib, src, data), 0) << bad.name;
        // An all-zero record holds no pointers, so after a failure there is nothing for the caller
        // to free.
        EXPECT_TRUE(AllZero(data)) << bad.name;
    }
}

TEST(PngBadInput, EveryTruncationFails) {
    Library lib;
    // An interlaced palette image with tRNS has more chunks than a plain one, and 16-byte IDAT
    // pieces let the cuts fall inside and between many of them.
    const std::vector<uint8_t> full = pngtest::Encode(MakeImage(3, 4, true, true, 9, 7), 16);
    // Runs from the empty file to the file lacking just its last byte.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::vector<uint8_t> part(full.begin(), full.begin() + cut);
        Source src{&part};
        PngImageData data;
        ASSERT_EQ(Decode(lib, src, data), 0) << "cut at " << cut << " of " << full.size();
    }
    // The uncut file must decode, which shows that the cuts failed for being cut and not for the
    // kind of image.
    Source src{&full};
    PngImageData data;
    ASSERT_NE(Decode(lib, src, data), 0);
    lib.free(&data);
}

TEST(PngBadInput, ReadProcedureMisbehaving) {
    Library lib;
    const std::vector<uint8_t> bytes = SmallRgba();
    struct Case {
        const char* name;
        Source src;
        bool decodes;
    };
    // The source fields are bytes, pos, piece, failAt and overReport. In "fails at the end" every
    // byte is delivered and the next call returns -1, which must not be taken for the normal end
    // of the data.
    Case cases[] = {
        {"one byte per call", {&bytes, 0, 1}, true},
        {"fails at once", {&bytes, 0, SIZE_MAX, 0}, false},
        {"fails midway", {&bytes, 0, 7, 40}, false},
        {"fails at the end", {&bytes, 0, 1u << 30, bytes.size()}, false},
        {"claims more than asked", {&bytes, 0, 1u << 30, SIZE_MAX, true}, false},
    };
    for (Case& c : cases) {
        PngImageData data;
        int32_t ok = Decode(lib, c.src, data);
        EXPECT_EQ(ok != 0, c.decodes) << c.name;
        if (ok)
            lib.free(&data);
        else
            EXPECT_TRUE(AllZero(data)) << c.name;
    }
    EXPECT_EQ(lib.read(nullptr, SourceRead, nullptr), 0);
    PngImageData data;
    // data was never initialised here, so the call must clear it even when refusing a null
    // procedure; the last free below depends on that.
    EXPECT_EQ(lib.read(&data, nullptr, nullptr), 0);
    lib.free(nullptr);
    lib.free(&data); // an all-zero record is ignored
}

// Memory committed by the process and its handle count.
std::pair<size_t, DWORD> Usage() {
    // PagefileUsage is the process's committed memory, so blocks that were allocated but never
    // touched count as well.
    PROCESS_MEMORY_COUNTERS pmc = {};
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    return {size_t(pmc.PagefileUsage), handles};
}

TEST(PngBadInput, RepeatedFailuresDoNotLeak) {
    Library lib;
    // Built before the first measurement, so that the inputs' own memory is not part of the
    // difference.
    std::vector<std::vector<uint8_t>> inputs;
    for (const BadInput& bad : BadInputs())
        inputs.push_back(bad.make());
    // A large valid image cut short near its end: the decoder has allocated by then.
    Image big = MakeImage(6, 8, false, false, 300, 200);
    std::vector<uint8_t> cut = pngtest::Encode(big);
    // The IEND chunk is only 12 bytes, so cutting 30 also takes the end of the last IDAT.
    cut.resize(cut.size() - 30);
    inputs.push_back(cut);
    const std::vector<uint8_t> good = pngtest::Encode(big);
    // One round decodes each bad input once and the good image once, so a leak on either path
    // grows with the number of rounds.
    auto run = [&](int rounds) {
        for (int r = 0; r < rounds; ++r) {
            for (auto& in : inputs) {
                Source src{&in};
                PngImageData data;
                Decode(lib, src, data);
            }
            Source src{&good}; // and a success, freed through the library
            PngImageData data;
            if (Decode(lib, src, data))
                lib.free(&data);
        }
    };
    run(5); // warm-up: the imaging component's own one-time allocations
    auto before = Usage();
    run(60);
    auto after = Usage();
    // One leaked copy of the large image per round would be 60 x 180 KB or more.
    EXPECT_LT(after.first, before.first + 4 * 1024 * 1024);
    // A handle lost in each round would add 60, well above the 8 allowed for unrelated changes.
    EXPECT_LE(after.second, before.second + 8);
}

namespace {
// 1 x 1 RGBA: its image data is 5 bytes (a filter byte and a pixel).
Image OnePixel() {
    return MakeImage(6, 8, false, false, 1, 1);
}

// An all-zero 4096 x 4096 RGBA image, its 64 MiB of image data in a stream of about 400 KB.
std::vector<uint8_t> LargeZeroImage() {
    Image im;
    // 4096 * 4096 is 16777216 pixels, exactly the limit, so the image is large but must still be
    // accepted.
    im.width = im.height = 4096;
    // A filter byte and 16384 pixel bytes for each of 4096 rows: 67112960 bytes.
    const uint64_t rows = uint64_t(im.height) * (1 + uint64_t(im.width) * 4);
    // One stored zero byte, then repeats of 258; what is left over is stored zeros.
    const uint32_t repeats = uint32_t((rows - 1) / 258);
    std::vector<uint8_t> raw(size_t(rows - uint64_t(repeats) * 258), 0);
    // ZlibRepeating repeats after raw: put the stored rest first, as it is zeros too.
    return pngtest::EncodeWithData(im, pngtest::ZlibRepeating(raw, repeats));
}
} // namespace

// Image data is inflated only to the size its header implies: a stream that goes on past it
// (by one byte or by far more) is a damaged image.
TEST(PngBadInput, ImageDataInflatingPastItsHeaderIsRefused) {
    Library lib;
    ASSERT_TRUE(lib.read && lib.free);
    const Image one = OnePixel();
    const std::vector<uint8_t> raw = pngtest::RawImageData(one);
    // The cases below rest on this size: a filter byte and four samples, so one more byte is
    // already too many.
    ASSERT_EQ(raw.size(), 5u);
    std::vector<uint8_t> oneMore = raw;
    oneMore.push_back(0);
    // Interlaced data has its rows in separate passes, so its expected size is worked out
    // differently and needs a case of its own.
    Image interlaced = MakeImage(6, 8, true, false, 3, 3);
    std::vector<uint8_t> interlacedMore = pngtest::RawImageData(interlaced);
    interlacedMore.push_back(0);
    // 64 rows of a filter byte and 8 packed bytes imply 576 bytes of image data.
    Image grey = MakeImage(0, 1, false, false, 64, 64);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool decodes;
    } cases[] = {
        {"as the header says", pngtest::EncodeWithData(one, pngtest::Zlib(raw)), true},
        {"one byte past", pngtest::EncodeWithData(one, pngtest::Zlib(oneMore)), false},
        {"one byte past, interlaced",
         pngtest::EncodeWithData(interlaced, pngtest::Zlib(interlacedMore)), false},
        {"one byte past, over three IDAT chunks",
         pngtest::EncodeWithData(one, pngtest::Zlib(oneMore), 4), false},
        {"1-bit grey, 32 MiB past",
         pngtest::EncodeWithData(
             grey, pngtest::ZlibRepeating(pngtest::RawImageData(grey), 32u * 1024 * 1024 / 258)),
         false},
        {"one pixel, 256 MiB past",
         pngtest::EncodeWithData(one, pngtest::ZlibRepeating(raw, 256u * 1024 * 1024 / 258)),
         false},
    };
    for (const Case& c : cases) {
        Source src{&c.file};
        PngImageData data;
        const int32_t ok = Decode(lib, src, data);
        // Read right after the decode, before the test macros make calls that could change it.
        const DWORD error = GetLastError();
        EXPECT_EQ(ok != 0, c.decodes) << c.name;
        if (ok) {
            // The one case that decodes is the single-pixel image, so the width can be fixed here.
            EXPECT_EQ(data.width, 1u) << c.name;
            lib.free(&data);
        } else {
            EXPECT_EQ(error, DWORD(ERROR_INVALID_DATA)) << c.name;
            EXPECT_TRUE(AllZero(data)) << c.name;
        }
    }
}

// Why a decode failed is the thread's last error after ReadPngEx.
TEST(PngBadInput, LastErrorSaysWhy) {
    Library lib;
    ASSERT_TRUE(lib.read && lib.free);
    std::vector<uint8_t> overInput = SmallRgba();
    // A valid image followed by zeros up to one byte over the limit, so the size is the reason
    // expected.
    overInput.resize(PNGIO_MAX_INPUT_BYTES + 1, 0);
    const std::vector<uint8_t> good = SmallRgba();
    // The size cases differ in what exceeds the limit: one side, the pixel count with both sides
    // allowed (8192 * 8192 is four times 16777216), and sides whose product no longer fits 32
    // bits.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t failAt;
        DWORD error;
    } cases[] = {
        {"empty", {}, SIZE_MAX, ERROR_INVALID_DATA},
        {"text", {'h', 'i'}, SIZE_MAX, ERROR_INVALID_DATA},
        {"header says larger than data", WithHeader(200, 200, 8, 6), SIZE_MAX, ERROR_INVALID_DATA},
        {"side above limit", WithHeader(PNGIO_MAX_SIDE + 1, 1, 8, 6), SIZE_MAX,
         ERROR_FILE_TOO_LARGE},
        {"pixels above limit", WithHeader(8192, 8192, 8, 6), SIZE_MAX, ERROR_FILE_TOO_LARGE},
        {"absurd size", WithHeader(0x7FFFFFFF, 0x7FFFFFFF, 8, 6), SIZE_MAX, ERROR_FILE_TOO_LARGE},
        {"input above limit", overInput, SIZE_MAX, ERROR_FILE_TOO_LARGE},
        {"read procedure fails", good, 10, ERROR_READ_FAULT},
    };
    for (const Case& c : cases) {
        Source src{&c.bytes};
        src.failAt = c.failAt;
        PngImageData data;
        // Cleared first, so a code left by an earlier call cannot pass for this one.
        SetLastError(0);
        EXPECT_EQ(Decode(lib, src, data), 0) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_TRUE(AllZero(data)) << c.name;
    }
    SetLastError(0);
    EXPECT_EQ(lib.read(nullptr, SourceRead, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// With the address space used up, a decode that cannot have its memory says so: neither damaged
// nor cut short. A stream inflating 256 MiB past its one pixel is still found damaged then: it
// is never inflated past the pixel. Afterwards the large file decodes.
TEST(PngBadInput, RunningOutOfMemoryIsReportedAsThat) {
    Library lib;
    ASSERT_TRUE(lib.read && lib.free);
    const std::vector<uint8_t> file = LargeZeroImage();
    ASSERT_LT(file.size(), 1024u * 1024);
    // Written while memory is still plentiful; the loader reads it once the address space is used
    // up.
    const std::wstring path = WriteTempFile(file);
    const std::vector<uint8_t> bomb = pngtest::EncodeWithData(
        OnePixel(), pngtest::ZlibRepeating(pngtest::RawImageData(OnePixel()), 1u << 20));
    // The results start as successes and are checked only after the address space is free again,
    // because a failing assertion needs memory for its message.
    int32_t ok = 1, bombDecoded = 1;
    DWORD error = 0, bombError = 0;
    std::wstring message;
    {
        // Every free megabyte of the address space reserved, then a few given back for the
        // small allocations of the calls.
        std::vector<void*> blocks;
        // Room is set aside first, as push_back could not grow the vector once the space is gone.
        // The capacity also bounds the loop at 8192 blocks, or 8 GiB, which is more than a 32-bit
        // process can address.
        blocks.reserve(8192);
        while (blocks.size() < blocks.capacity()) {
            // Reserving takes addresses without committing memory, so this strains the process and
            // not the machine.
            void* p = VirtualAlloc(nullptr, 1 << 20, MEM_RESERVE, PAGE_NOACCESS);
            if (!p)
                break;
            blocks.push_back(p);
        }
        // Twelve blocks give back 12 MiB, while the decoded image needs at least 4096 * 4096 * 3
        // bytes, or 48 MiB.
        for (int k = 0; k < 12 && !blocks.empty(); ++k) {
            // MEM_RELEASE requires a size of 0 and the address VirtualAlloc returned; it frees the
            // whole reservation.
            VirtualFree(blocks.back(), 0, MEM_RELEASE);
            blocks.pop_back();
        }
        Source src{&file};
        PngImageData data;
        ok = Decode(lib, src, data);
        // Must be taken before the next decode replaces it.
        error = GetLastError();
        if (ok)
            lib.free(&data);
        // A stream inflating far past its one pixel needs no more memory than that pixel.
        Source bombSource{&bomb};
        bombDecoded = Decode(lib, bombSource, data);
        bombError = GetLastError();
        if (bombDecoded)
            lib.free(&data);
        TBitmap bmp;
        // The same shortage seen through the loader, whose message has to name memory and not a
        // damaged file.
        try {
            LoadPngFile(path, &bmp);
        } catch (const EFOpenError& e) {
            message = e.Message();
        }
        for (void* p : blocks)
            VirtualFree(p, 0, MEM_RELEASE);
    }
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(error, DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(bombDecoded, 0);
    EXPECT_EQ(bombError, DWORD(ERROR_INVALID_DATA));
    EXPECT_EQ(message, L"Cannot open file \"" + path +
                           L"\". There is not enough memory to decode the PNG image.");
    // A new Source, since the earlier one has already advanced. The same bytes now decode, so the
    // failure came from the shortage and left no lasting harm.
    Source src{&file};
    PngImageData data;
    ASSERT_NE(Decode(lib, src, data), 0);
    EXPECT_EQ(data.width, 4096u);
    // Reads in the last row at offset 12285, which lies inside the row with three bytes a pixel as
    // well as with four.
    EXPECT_EQ(data.rows[4095][4095 * 3], 0);
    lib.free(&data);
    DeleteFileW(path.c_str());
}

TEST(PngLoader, FailedDecodeKeepsTheEarlierImage) {
    PngManager& m = PngManager::Instance();
    ASSERT_TRUE(m.Available());
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    Image im = MakeImage(6, 8, false, false, 6, 3);
    VectorStream good(pngtest::Encode(im));
    ASSERT_TRUE(m.LoadFromStream(&good, &bmp));
    const std::vector<uint8_t> first = BitmapBytes(bmp);
    EXPECT_EQ(first, pngtest::ExpectedBgra(im));
    // One bitmap goes through all the bad inputs, so a change made by any of them would show in
    // the comparisons with the first image.
    for (const BadInput& bad : BadInputs()) {
        VectorStream s(bad.make());
        EXPECT_FALSE(m.LoadFromStream(&s, &bmp)) << bad.name;
        EXPECT_EQ(bmp.PixelFormat(), pf32bit);
        EXPECT_EQ(BitmapBytes(bmp), first) << bad.name;
    }
}

TEST(PngLoader, NonThirtyTwoBitBitmapGetsTwentyFourBitWithoutAlpha) {
    Image im = MakeImage(6, 8, false, false, 7, 5);
    // Both starting formats end as pf24bit; only a bitmap already set to pf32bit is given alpha.
    for (TPixelFormat start : {pfDevice, pf24bit}) {
        TBitmap bmp;
        bmp.SetPixelFormat(start);
        VectorStream s(pngtest::Encode(im));
        ASSERT_TRUE(PngManager::Instance().LoadFromStream(&s, &bmp));
        ASSERT_EQ(bmp.PixelFormat(), pf24bit);
        std::vector<uint8_t> expected;
        const std::vector<uint8_t> bgra = pngtest::ExpectedBgra(im);
        // Colour is swapped but never zeroed or multiplied without an alpha byte.
        for (size_t p = 0; p < bgra.size() / 4; ++p) {
            // The samples are R, G, B, A with 8-bit values held in 16-bit units. They are taken
            // straight from the image, because the BGRA expectation has its colour cleared where
            // alpha is 0.
            const uint16_t* rgba = &im.samples[p * 4];
            expected.insert(expected.end(), {uint8_t(rgba[2]), uint8_t(rgba[1]), uint8_t(rgba[0])});
        }
        EXPECT_EQ(BitmapBytes(bmp), expected);
    }
}

TEST(PngLoader, MissingLibraryOrEntryPointsLeaveTheBitmapAlone) {
    wchar_t sys[MAX_PATH];
    GetSystemDirectoryW(sys, MAX_PATH);
    // In turn: a folder that does not exist, a real system DLL without the two exports, a bare
    // name without a folder, and an empty path. Each must leave the manager unavailable.
    const std::wstring paths[] = {ModuleFolder() + L"no-such-folder\\pngio.dll",
                                  std::wstring(sys) + L"\\version.dll", L"pngio.dll", L""};
    for (const std::wstring& path : paths) {
        PngManager m(path);
        EXPECT_FALSE(m.Available());
        TBitmap bmp;
        bmp.SetPixelFormat(pf32bit);
        // The size and contents are noted before the load, so a refusal that resized or cleared
        // the bitmap would be seen.
        bmp.SetSize(3, 2);
        const std::vector<uint8_t> before = BitmapBytes(bmp);
        VectorStream s(SmallRgba());
        EXPECT_FALSE(m.LoadFromStream(&s, &bmp));
        EXPECT_EQ(bmp.Width(), 3);
        EXPECT_EQ(BitmapBytes(bmp), before);
    }
}

TEST(PngLoader, UnopenableFileRaisesFileOpenErrorAfterSwitchingTo32Bit) {
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(4, 4);
    EXPECT_THROW(LoadPngFile(ModuleFolder() + L"missing-skin.png", &bmp), EFOpenError);
    // The format has changed although the open failed, while the size is kept: the switch to 32
    // bits comes before the file is opened.
    EXPECT_EQ(bmp.PixelFormat(), pf32bit);
    EXPECT_EQ(bmp.Width(), 4);
}

// A file that opens but does not decode raises the same error as one that cannot be opened,
// naming the file and the reason; the bitmap keeps what it held.
TEST(PngLoader, UndecodableFileRaisesFileOpenErrorWithNameAndReason) {
    const std::vector<uint8_t> good = SmallRgba();
    // The eight bytes of the PNG signature and nothing after them.
    std::vector<uint8_t> signatureOnly(good.begin(), good.begin() + 8);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> corrupt = good;
    // Inverts one byte in the middle and leaves the CRCs as they were, so the chunk containing it
    // no longer checks out.
    corrupt[corrupt.size() / 2] ^= 0xFF;
    const std::string text = "not a picture\r\n";
    std::vector<uint8_t> raw = pngtest::RawImageData(OnePixel());
    // Six bytes of image data where the header of a single RGBA pixel implies five.
    raw.push_back(0);
    const std::vector<uint8_t> inflatingPast =
        pngtest::EncodeWithData(OnePixel(), pngtest::Zlib(raw));
    std::vector<uint8_t> overInput = good;
    overInput.resize(PNGIO_MAX_INPUT_BYTES + 1, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const wchar_t* reason;
    };
    // The complete signature divides two of the reasons: three correct first bytes are still "not
    // a PNG image", while all eight with nothing behind them are "damaged or cut short".
    const Case cases[] = {
        {"zero bytes", {}, L"The file is empty."},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), L"The file is not a PNG image."},
        {"three bytes", {0x89, 'P', 'N'}, L"The file is not a PNG image."},
        {"signature only", signatureOnly, L"The PNG image is damaged or cut short."},
        {"cut in half", truncated, L"The PNG image is damaged or cut short."},
        {"damaged data", corrupt, L"The PNG image is damaged or cut short."},
        {"inflating past its header", inflatingPast, L"The PNG image is damaged or cut short."},
        {"side above the limit", WithHeader(PNGIO_MAX_SIDE + 1, 1, 8, 6),
         L"The PNG image is too large: 16385 \u00D7 1 pixels; the limit is 16384 pixels a side "
         L"and 16777216 pixels in all."},
        {"pixels above the limit", WithHeader(8192, 8192, 8, 6),
         L"The PNG image is too large: 8192 \u00D7 8192 pixels; the limit is 16384 pixels a "
         L"side and 16777216 pixels in all."},
        {"file above the limit", overInput,
         L"The PNG file is too large: 67108865 bytes; the limit is 67108864 bytes."},
    };
    Image im = MakeImage(6, 8, false, false, 5, 4);
    const std::wstring goodPath = WriteTempFile(pngtest::Encode(im));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBitmap bmp;
        // The good image is loaded afresh for each case, so the bitmap has known contents of width
        // 5 to keep.
        LoadPngFile(goodPath, &bmp);
        const std::vector<uint8_t> before = BitmapBytes(bmp);
        const std::wstring path = WriteTempFile(c.bytes);
        // Stays empty if nothing is thrown, so a load that wrongly succeeds fails the comparison
        // below.
        std::wstring message;
        try {
            LoadPngFile(path, &bmp);
        } catch (const EFOpenError& e) {
            message = e.Message();
        }
        // Deleted only after the load, and before the checks.
        DeleteFileW(path.c_str());
        EXPECT_EQ(message, L"Cannot open file \"" + path + L"\". " + c.reason);
        EXPECT_EQ(bmp.PixelFormat(), pf32bit);
        EXPECT_EQ(bmp.Width(), 5);
        EXPECT_EQ(BitmapBytes(bmp), before);
    }
    DeleteFileW(goodPath.c_str());
}

TEST(PngLoader, StreamReadProcIsTheStreamsRead) {
    VectorStream s({1, 2, 3, 4, 5});
    uint8_t buf[8] = {};
    EXPECT_EQ(StreamReadProc(&s, buf, 3), 3);
    // Eight bytes are asked for but only two are left, so a short count is returned and not an
    // error.
    EXPECT_EQ(StreamReadProc(&s, buf + 3, 8), 2);
    EXPECT_EQ(StreamReadProc(&s, buf, 8), 0);
    // The third read found nothing and must have left the start of the buffer alone.
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST(PngLibrary, LoadsAndDecodesUnderSystemOnlyDllSearch) {
    // A module already in the process would be reused without a new search, and the test would
    // prove nothing.
    if (GetModuleHandleW(L"pngio.dll"))
        GTEST_SKIP() << "pngio.dll already loaded: run this test in its own process (ctest does)";
    // Applies to the whole process and cannot be taken back, so it would affect later tests too.
    // From here on the library's own imports are looked for in the system folder alone, while its
    // full path still finds the library itself.
    ASSERT_TRUE(SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32));
    PngManager m(LibraryPath());
    ASSERT_TRUE(m.Available());
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    Image im = MakeImage(2, 8, false, false, 4, 4);
    VectorStream s(pngtest::Encode(im));
    ASSERT_TRUE(m.LoadFromStream(&s, &bmp));
    EXPECT_EQ(BitmapBytes(bmp), pngtest::ExpectedBgra(im));
}

// Walks the import table of the mapped DLL and checks each imported module against a fixed list,
// so a new dependency on a compiler runtime, for example, would be noticed.
TEST(PngLibrary, ImportsOnlySystemDlls) {
    // Maps the file as an image without running its entry point or loading its imports, so the
    // table can be read even if an import is absent.
    HMODULE m = LoadLibraryExW(LibraryPath().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(m, nullptr);
    auto base = reinterpret_cast<const BYTE*>(m);
    // The 32-bit header layout is assumed: in a 64-bit DLL the data directories lie at other
    // offsets.
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const std::vector<std::string> allowed = {"kernel32.dll", "msvcrt.dll", "ole32.dll",
                                              "oleaut32.dll", "user32.dll"};
    int count = 0;
    // Addresses in the table are relative to the image base. The table ends with a zeroed
    // descriptor, seen here by its zero Name.
    for (auto imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         imp->Name; ++imp, ++count) {
        std::string name = reinterpret_cast<const char*>(base + imp->Name);
        // Module names are stored in whatever case the linker wrote, while the list is in lower
        // case.
        for (char& c : name)
            c = char(tolower(c));
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << name;
    }
    // Guards against a walk that found no descriptor and so checked nothing.
    EXPECT_GT(count, 0);
    FreeLibrary(m);
}

namespace {
// Holds one COM reference and releases it at the end of its scope. Creating calls fill it through
// the address of p, and it must not be copied, as both copies would release the same reference.
template <class T> struct Com {
    T* p = nullptr;
    ~Com() {
        if (p)
            p->Release();
    }
    T* operator->() { return p; }
};
} // namespace

TEST(PngLoader, CompressedFileFromTheSystemEncoder) {
    // A deflate-compressed RGBA file, as real skins are, written by the system's encoder.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const UINT w = 37, h = 23;
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 11), p[2] = uint8_t(x * y);
            // Alpha is 0 where x + y is a multiple of 6; elsewhere it runs from 40 up to 40 + 36 *
            // 5 = 220, so it never wraps to 0.
            p[3] = (x + y) % 6 == 0 ? 0 : uint8_t(40 + x * 5);
        }
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring path = std::wstring(dir) + testenv::UniqueName(L"wic") + L".png";
    {
        // The holders are released in reverse order, the frame first and the factory last. The
        // inner scope ends before the load, so the stream has let go of the file by then.
        Com<IWICImagingFactory> f;
        Com<IWICStream> s;
        Com<IWICBitmapEncoder> e;
        Com<IWICBitmapFrameEncode> fr;
        WICPixelFormatGUID fmt = GUID_WICPixelFormat32bppBGRA;
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr,
                                                  CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                                  reinterpret_cast<void**>(&f.p)));
        ASSERT_HRESULT_SUCCEEDED(f->CreateStream(&s.p));
        ASSERT_HRESULT_SUCCEEDED(s->InitializeFromFilename(path.c_str(), GENERIC_WRITE));
        ASSERT_HRESULT_SUCCEEDED(f->CreateEncoder(GUID_ContainerFormatPng, nullptr, &e.p));
        ASSERT_HRESULT_SUCCEEDED(e->Initialize(s.p, WICBitmapEncoderNoCache));
        ASSERT_HRESULT_SUCCEEDED(e->CreateNewFrame(&fr.p, nullptr));
        ASSERT_HRESULT_SUCCEEDED(fr->Initialize(nullptr));
        ASSERT_HRESULT_SUCCEEDED(fr->SetSize(w, h));
        ASSERT_HRESULT_SUCCEEDED(fr->SetPixelFormat(&fmt));
        // SetPixelFormat writes back the format the encoder chose, which may differ from the one
        // asked for; the bytes would then be read wrongly by WritePixels.
        ASSERT_TRUE(IsEqualGUID(fmt, GUID_WICPixelFormat32bppBGRA));
        // A row is 37 * 4 = 148 bytes without padding, and 23 rows make 3404.
        ASSERT_HRESULT_SUCCEEDED(fr->WritePixels(h, w * 4, UINT(bgra.size()), bgra.data()));
        // The frame has to be committed before the encoder, which then finishes the file.
        ASSERT_HRESULT_SUCCEEDED(fr->Commit());
        ASSERT_HRESULT_SUCCEEDED(e->Commit());
    }
    TBitmap bmp;
    LoadPngFile(path, &bmp);
    DeleteFileW(path.c_str());
    // The loader clears the colour of fully transparent pixels, so the expectation is changed in
    // the same way before the comparison.
    for (size_t i = 0; i < bgra.size(); i += 4)
        if (bgra[i + 3] == 0)
            bgra[i] = bgra[i + 1] = bgra[i + 2] = 0;
    ASSERT_EQ(bmp.Width(), int(w));
    EXPECT_EQ(BitmapBytes(bmp), bgra);
    // Comes after the inner scope, so that every COM object is released before COM is shut down.
    CoUninitialize();
}
