// The catalogue reader on compiled catalogues made here: lookups in any order of the file, the
// last of two equal sources, plural forms, entries that never count, either byte order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "multilang/Catalogue.h"

namespace {

using Pair = std::pair<std::string, std::string>;

void Put(std::string& d, size_t at, uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i)
        d[at + i] = static_cast<char>(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i));
}

// A .mo file holding the pairs in the order given.
std::string MoFile(const std::vector<Pair>& pairs, bool bigEndian = false) {
    const uint32_t n = static_cast<uint32_t>(pairs.size());
    const uint32_t originals = 28, translations = originals + 8 * n;
    std::string d(translations + 8 * n, '\0');
    Put(d, 0, 0x950412deu, bigEndian);
    Put(d, 8, n, bigEndian);
    Put(d, 12, originals, bigEndian);
    Put(d, 16, translations, bigEndian);
    for (uint32_t i = 0; i < n; ++i) {
        for (int side = 0; side < 2; ++side) {
            const std::string& s = side == 0 ? pairs[i].first : pairs[i].second;
            const uint32_t table = side == 0 ? originals : translations;
            Put(d, table + 8 * i, static_cast<uint32_t>(s.size()), bigEndian);
            Put(d, table + 8 * i + 4, static_cast<uint32_t>(d.size()), bigEndian);
            d += s;
            d += '\0';
        }
    }
    return d;
}

const std::vector<Pair> kUnsorted = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Install", "Installieren"},
    {"Close", "Schlie\xc3\x9f"
              "en"},
    {"Failed", "Fehlgeschlagen"},
    {"Done", "Fertig"},
    {"Cancel", ""},
    {"Abort", "Abbrechen"},
    {std::string("file\0files", 10), std::string("Datei\0Dateien", 13)},
    {"Install", "Einrichten"},
    {"Zoom", "Vergr\xc3\xb6\xc3\x9f"
             "ern"},
};

} // namespace

TEST(Catalogue, EveryEntryIsFoundWhateverItsPlaceInTheFile) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        Catalogue c;
        ASSERT_TRUE(c.Parse(MoFile(kUnsorted, bigEndian)));
        EXPECT_FALSE(c.Empty());
        const Pair found[] = {
            {"Close", "Schlie\xc3\x9f"
                      "en"},
            {"Failed", "Fehlgeschlagen"},
            {"Done", "Fertig"},
            {"Abort", "Abbrechen"},
            {"Zoom", "Vergr\xc3\xb6\xc3\x9f"
                     "ern"},
            // Of two equal sources the later one counts.
            {"Install", "Einrichten"},
            // A plural entry is found by its whole source and gives its singular.
            {std::string("file\0files", 10), "Datei"},
        };
        for (const Pair& p : found)
            EXPECT_EQ(c.Find(p.first), p.second) << p.first;
        // The header, an empty translation, texts next to or inside others: nothing.
        for (const char* none : {"", "Cancel", "file", "Instal", "Installs", "A", "Zz", "done"})
            EXPECT_TRUE(c.Find(none).empty()) << none;
    }
}

TEST(Catalogue, ParsingAgainReplacesTheEntriesAndAFailureLeavesNone) {
    Catalogue c;
    ASSERT_TRUE(c.Parse(MoFile({{"Install", "Installer"}})));
    ASSERT_TRUE(c.Parse(MoFile({{"Close", "Fermer"}})));
    EXPECT_TRUE(c.Find("Install").empty());
    EXPECT_EQ(c.Find("Close"), "Fermer");

    std::string cut = MoFile(kUnsorted);
    cut.resize(cut.size() - 3); // the last string loses its end
    EXPECT_FALSE(c.Parse(cut));
    EXPECT_TRUE(c.Empty());
    EXPECT_TRUE(c.Find("Close").empty());

    ASSERT_TRUE(c.Parse(MoFile({})));
    EXPECT_TRUE(c.Empty());
}
