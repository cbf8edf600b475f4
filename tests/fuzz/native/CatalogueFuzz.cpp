// The language library's reader of compiled catalogues (.mo) on arbitrary bytes.
#include <string>
#include "multilang/Catalogue.h"
#include "tests/fuzz/native/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Catalogue catalogue;
    const bool parsed = catalogue.Parse(bytes);
    fuzz::Check(parsed || catalogue.Empty());
    // Texts the installer looks up, the empty one (the header never counts) and pieces of the
    // input itself.
    for (const char* text : {"", "Install", "Installed", "Not Installed", "Restart later."})
        fuzz::Check(catalogue.Find(text).empty() || parsed);
    fuzz::Check(catalogue.Find("").empty());
    for (size_t at = 0; at + 1 < size && at < 64; at += 7) {
        const std::string_view piece(bytes.data() + at, size - at < 24 ? size - at : 24);
        const std::string_view found = catalogue.Find(piece);
        unsigned sum = 0;
        for (char c : found)
            sum += static_cast<unsigned char>(c); // readable through its whole length
        (void)sum;
    }
    return 0;
}
