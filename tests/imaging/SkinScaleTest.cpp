// Skins at a display scale: the sizes and names of scaled files, the order they are tried in,
// and which file a load at a DPI takes (exact scale, nearest larger, the 100 % file, damaged or
// mis-sized scaled files passed over, errors of the 100 % file raised as at 96).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "imaging/PngManager.h"
#include "imaging/SkinPrefetch.h"
#include "imaging/SkinScale.h"
#include "platform/SysUtils.h"
#include "platform/TBitmap.h"
#include "tests/imaging/PngWriter.h"
#include "tests/support/TestFiles.h"

using SkinScale::ScaledFileName;
using SkinScale::ScaledSide;
using SkinScale::SideAtPercent;
using SkinScale::TrialOrder;

TEST(SkinScale, SidesAreTheHundredPercentSidesTimesTheScaleRounded) {
    struct Case {
        int side, dpi, scaled;
    } cases[] = {
        {620, 96, 620},  {620, 144, 930}, {620, 192, 1240}, {143, 120, 179}, // 178.75
        {143, 144, 215},                                                     // 214.5 rounds up
        {525, 144, 788}, {1, 144, 2},     {1, 120, 1},      {4, 168, 7},
        {30, 110, 34},   {1, 24, 1}, // never below one pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledSide(c.side, c.dpi), c.scaled) << c.side << " at " << c.dpi;
    for (int side : {1, 4, 20, 143, 225, 374, 525, 620})
        for (int percent : SkinScale::SHIPPED_PERCENTS)
            EXPECT_EQ(SideAtPercent(side, percent), ScaledSide(side, percent * 96 / 100))
                << side << " at " << percent;
}

TEST(SkinScale, TheScaleGoesBeforeTheFileNamesExtension) {
    struct Case {
        const wchar_t* file;
        int percent;
        const wchar_t* scaled;
    } cases[] = {
        {L"C:\\Kit\\Resource\\Background\\background.png", 150,
         L"C:\\Kit\\Resource\\Background\\background@150.png"},
        {L"C:\\Kit\\Resource\\Button\\x_n.PNG", 200, L"C:\\Kit\\Resource\\Button\\x_n@200.PNG"},
        {L"C:\\Kit\\Progress Bar\\a.b.png", 125, L"C:\\Kit\\Progress Bar\\a.b@125.png"},
        {L"C:\\Kit.v2\\skin", 175, L"C:\\Kit.v2\\skin@175"}, // the folder's dot is not it
        {L"C:\\Kit\\background.png", 100, L"C:\\Kit\\background.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledFileName(c.file, c.percent), c.scaled);
}

TEST(SkinScale, FilesAreTriedFromTheNearestLargerScaleDown) {
    struct Case {
        int dpi;
        std::vector<int> order;
    } cases[] = {
        {96, {100, 125, 150, 175, 200}},  {72, {100, 125, 150, 175, 200}},
        {120, {125, 150, 175, 200, 100}}, {144, {150, 175, 200, 125, 100}},
        {130, {150, 175, 200, 125, 100}}, // 135 %: 150 is the nearest larger
        {168, {175, 200, 150, 125, 100}}, {192, {200, 175, 150, 125, 100}},
        {240, {200, 175, 150, 125, 100}}, // nothing larger: the nearest smaller first
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrialOrder(c.dpi), c.order) << c.dpi;
}

namespace {

// What a file of the folder holds.
enum class Kind { Good, Truncated, NotPng, WrongSize };

// A skin "skin.png" of 40 x 20 and the scaled files a case ships, each picture a pattern of
// its own (so that which one was taken, and whether it was resampled, shows in the pixels).
class ScaledFolder {
public:
    ScaledFolder() : folder_(L"tp-scaled") {}
    std::wstring Base() const { return folder_.path() + L"skin.png"; }

    void Ship(int percent, Kind kind) {
        const int w = SideAtPercent(40, percent) + (kind == Kind::WrongSize ? 1 : 0);
        const int h = SideAtPercent(20, percent);
        pngtest::Image im;
        im.width = uint32_t(w);
        im.height = uint32_t(h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    im.samples.push_back(uint16_t(
                        c == 3 ? 255 - (x % 3) * 60 : (x * 7 + y * 13 + c * 50 + percent) % 256));
        std::vector<uint8_t> bytes = pngtest::Encode(im);
        if (kind == Kind::Truncated)
            bytes.resize(bytes.size() / 2);
        if (kind == Kind::NotPng)
            bytes.assign(64, 'x');
        const std::vector<char> raw(bytes.begin(), bytes.end());
        testenv::WriteBytes(ScaledFileName(Base(), percent), raw);
    }

private:
    testenv::TempFolder folder_;
};

struct Loaded {
    bool raised = false;
    std::wstring message;
    BgraPixels pixels;
};

Loaded Load(const std::wstring& file, int dpi) {
    Loaded out;
    TBitmap bitmap;
    try {
        LoadPngFile(file, &bitmap, dpi);
    } catch (const Exception& e) {
        out.raised = true;
        out.message = e.Message();
    }
    out.pixels = BitmapPixels(&bitmap);
    return out;
}

} // namespace

TEST(SkinScale, ALoadAtADpiTakesTheFileForItsScale) {
    struct Case {
        const char* what;
        std::map<int, Kind> shipped; // besides a good 100 % file
        int dpi;
        int from; // the percentage whose file the pixels come from
    } cases[] = {
        {"the exact scale, as it is", {{150, Kind::Good}, {200, Kind::Good}}, 144, 150},
        {"the exact scale, 200 %", {{150, Kind::Good}, {200, Kind::Good}}, 192, 200},
        {"the nearest larger, resampled", {{175, Kind::Good}, {200, Kind::Good}}, 144, 175},
        {"larger before smaller", {{125, Kind::Good}, {200, Kind::Good}}, 144, 200},
        {"nothing shipped: the 100 % file", {}, 144, 100},
        {"nothing larger: the nearest smaller", {{125, Kind::Good}, {150, Kind::Good}}, 192, 150},
        {"between scales", {{125, Kind::Good}, {150, Kind::Good}}, 130, 150},
        {"below 100 %: the 100 % file", {{150, Kind::Good}}, 72, 100},
        {"a cut scaled file is passed over", {{150, Kind::Truncated}, {200, Kind::Good}}, 144, 200},
        {"a scaled file that is no PNG is passed over", {{150, Kind::NotPng}}, 144, 100},
        {"a scaled file of another size is passed over", {{150, Kind::WrongSize}}, 144, 100},
        {"at 96 the scaled files are not looked at",
         {{150, Kind::Good}, {125, Kind::Good}},
         96,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScaledFolder folder;
        folder.Ship(100, Kind::Good);
        for (const auto& s : c.shipped)
            folder.Ship(s.first, s.second);
        const Loaded got = Load(folder.Base(), c.dpi);
        ASSERT_FALSE(got.raised) << testenv::Narrow(got.message);
        EXPECT_EQ(got.pixels.Width, ScaledSide(40, c.dpi));
        EXPECT_EQ(got.pixels.Height, ScaledSide(20, c.dpi));
        TBitmap source;
        LoadPngFile(ScaledFileName(folder.Base(), c.from), &source);
        BgraPixels expected = BitmapPixels(&source);
        if (expected.Width != got.pixels.Width || expected.Height != got.pixels.Height)
            expected = ResampleBgra(expected, got.pixels.Width, got.pixels.Height);
        EXPECT_TRUE(got.pixels.Bytes == expected.Bytes);
    }
}

// The 100 % file is the skin: without its header (missing, not a PNG) nothing is known of the
// size, and the error is the one of a load at 96, whatever is shipped beside. Its pixels are
// read only when they are needed: a cut 100 % file still serves through its scaled files.
TEST(SkinScale, AnUnreadableHundredPercentFileRaisesAsAt96) {
    const std::map<int, Kind> base[] = {{}, {{100, Kind::NotPng}}};
    for (const auto& b : base) {
        ScaledFolder folder;
        for (const auto& s : b)
            folder.Ship(s.first, s.second);
        folder.Ship(150, Kind::Good);
        const Loaded at96 = Load(folder.Base(), 96);
        ASSERT_TRUE(at96.raised);
        EXPECT_NE(at96.message.find(L"skin.png"), std::wstring::npos);
        for (int dpi : {120, 144, 192}) {
            SCOPED_TRACE(dpi);
            const Loaded scaled = Load(folder.Base(), dpi);
            EXPECT_TRUE(scaled.raised);
            EXPECT_EQ(scaled.message, at96.message);
        }
    }
}

TEST(SkinScale, ACutHundredPercentFileServesThroughItsScaledFiles) {
    ScaledFolder folder;
    folder.Ship(100, Kind::Truncated);
    folder.Ship(150, Kind::Good);
    EXPECT_TRUE(Load(folder.Base(), 96).raised);
    TBitmap shipped;
    LoadPngFile(ScaledFileName(folder.Base(), 150), &shipped);
    const Loaded at144 = Load(folder.Base(), 144);
    ASSERT_FALSE(at144.raised);
    EXPECT_TRUE(at144.pixels.Bytes == BitmapPixels(&shipped).Bytes);
    const Loaded at120 = Load(folder.Base(), 120);
    ASSERT_FALSE(at120.raised);
    EXPECT_TRUE(at120.pixels.Bytes == ResampleBgra(BitmapPixels(&shipped), 50, 25).Bytes);
}

// Decoded ahead for a scale, the pixels are those a load at that scale gives here.
TEST(SkinScale, SkinsDecodedAheadAreThoseForTheScale) {
    ScaledFolder folder;
    folder.Ship(100, Kind::Good);
    folder.Ship(150, Kind::Good);
    const std::wstring file = folder.Base();
    const Loaded at144 = Load(file, 144), at120 = Load(file, 120), at96 = Load(file, 96);
    ASSERT_FALSE(at144.raised || at120.raised || at96.raised);
    for (int dpi : {144, 120}) {
        SCOPED_TRACE(dpi);
        SkinPrefetch::Start({file, file, file}, 1, dpi);
        ASSERT_TRUE(SkinPrefetch::WaitDecoded(3));
        EXPECT_TRUE(Load(file, dpi).pixels.Bytes == (dpi == 144 ? at144 : at120).pixels.Bytes);
        // Another scale than the prefetch's is loaded here, for that scale.
        EXPECT_TRUE(Load(file, 96).pixels.Bytes == at96.pixels.Bytes);
        EXPECT_TRUE(Load(file, 264 - dpi).pixels.Bytes ==
                    (dpi == 144 ? at120 : at144).pixels.Bytes);
        const SkinPrefetch::Counts c = SkinPrefetch::CurrentCounts();
        SkinPrefetch::Finish();
        EXPECT_EQ(c.taken, 1);
        EXPECT_EQ(c.unlisted, 2);
        EXPECT_EQ(c.decoded, 3);
    }
}

// The header alone gives the sizes; anything that does not start as a PNG gives none.
TEST(SkinScale, ThePngHeaderGivesTheSize) {
    testenv::TempFolder folder(L"tp-header");
    pngtest::Image im;
    im.width = 37;
    im.height = 5;
    im.samples.assign(size_t(37) * 5 * 4, 200);
    const std::vector<uint8_t> good = pngtest::Encode(im);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool readable;
    };
    std::vector<uint8_t> zeroWidth = good;
    std::fill(zeroWidth.begin() + 16, zeroWidth.begin() + 20, uint8_t(0));
    std::vector<uint8_t> otherChunk = good;
    otherChunk[12] = 'X';
    const Case cases[] = {
        {"a whole file", good, true},
        {"its header alone", std::vector<uint8_t>(good.begin(), good.begin() + 24), true},
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 23), false},
        {"no PNG", std::vector<uint8_t>(64, 'x'), false},
        {"width 0", zeroWidth, false},
        {"not starting with IHDR", otherChunk, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring file = folder.path() + L"header.png";
        testenv::WriteBytes(file, std::vector<char>(c.bytes.begin(), c.bytes.end()));
        int w = -1, h = -1;
        EXPECT_EQ(ReadPngSize(file, w, h), c.readable);
        if (c.readable) {
            EXPECT_EQ(w, 37);
            EXPECT_EQ(h, 5);
        }
    }
    int w = 0, h = 0;
    EXPECT_FALSE(ReadPngSize(folder.path() + L"missing.png", w, h));
}
