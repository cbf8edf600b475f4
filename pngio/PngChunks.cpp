#include "pngio/PngChunks.h"
#include "pngio/pngio.h"
#include <cstring>

namespace {

struct CrcTable {
    uint32_t v[256];
    CrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            v[i] = c;
        }
    }
};

uint32_t Crc32(const uint8_t* p, size_t n) {
    static const CrcTable table;
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        crc = table.v[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

bool ValidDepth(uint8_t type, uint8_t depth) {
    switch (type) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

} // namespace

bool CheckPngChunks(const uint8_t* data, size_t size, PngHeaderInfo& info) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, signature, 8) != 0)
        return false;
    size_t pos = 8;
    bool sawHeader = false, sawPalette = false, sawData = false, dataEnded = false;
    while (true) {
        if (size - pos < 12)
            return false; // truncated: no IEND
        uint32_t length = Be32(data + pos);
        if (length > 0x7FFFFFFFu || length > size - pos - 12)
            return false;
        const uint8_t* type = data + pos + 4;
        const uint8_t* body = data + pos + 8;
        if (Crc32(type, 4 + size_t(length)) != Be32(body + length))
            return false;
        pos += 12 + size_t(length);

        bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        if (!sawHeader && !isHeader)
            return false;
        if (isHeader) {
            if (sawHeader || length != 13)
                return false;
            sawHeader = true;
            info.width = Be32(body);
            info.height = Be32(body + 4);
            info.bitDepth = body[8];
            info.colorType = body[9];
            info.interlace = body[12];
            if (info.width == 0 || info.height == 0 || info.width > PNGIO_MAX_SIDE ||
                info.height > PNGIO_MAX_SIDE ||
                uint64_t(info.width) * info.height > PNGIO_MAX_PIXELS)
                return false;
            if (!ValidDepth(info.colorType, info.bitDepth) || body[10] != 0 || body[11] != 0 ||
                info.interlace > 1)
                return false;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (sawData || length == 0 || length % 3 != 0 || length > 768)
                return false;
            sawPalette = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (sawData)
                return false;
            if (info.colorType == 0) {
                if (length != 2)
                    return false;
                info.trnsKey[0] = Be16(body);
            } else if (info.colorType == 2) {
                if (length != 6)
                    return false;
                for (int k = 0; k < 3; ++k)
                    info.trnsKey[k] = Be16(body + 2 * k);
            } else if (info.colorType == 3) {
                if (!sawPalette || length == 0 || length > 256)
                    return false;
            } else {
                return false; // alpha types carry no tRNS
            }
            info.hasTrns = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (dataEnded)
                return false; // IDAT chunks must be consecutive
            sawData = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return sawData && (info.colorType != 3 || sawPalette);
        } else if (!(type[0] & 0x20)) {
            return false; // unknown critical chunk
        }
        if (sawData && std::memcmp(type, "IDAT", 4) != 0)
            dataEnded = true;
    }
}
