#include "pngio/PngChunks.h"
#include "pngio/pngio.h"
#include <cstring>

namespace {

// Computed by the compiler: nothing is initialised at run time, on any thread.
struct CrcTable {
    uint32_t v[256];
    // v() zeroes the table first: before C++20 a constexpr constructor must initialise every
    // member.
    constexpr CrcTable() : v() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // One step per bit of the index. For i = 128, seven shifts bring c to 1, and the
            // eighth step gives 0xEDB88320.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            v[i] = c;
        }
    }
};
constexpr CrcTable kCrcTable;

uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        crc = kCrcTable.v[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The casts come before the shifts because a byte promotes to int, where 0x80 << 24 would not fit.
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

// One chunk whose length and CRC have been checked.
struct Chunk {
    // Both pointers lead into the caller's buffer, so a Chunk is valid only as long as that
    // buffer.
    const uint8_t* type;
    const uint8_t* body;
    uint32_t length;
    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// What the chunks seen so far were.
struct ChunkOrder {
    bool sawHeader = false, sawPalette = false, sawData = false, dataEnded = false;
};

// The chunk at pos, with pos moved past it; false when it is cut short or its CRC is wrong.
bool NextChunk(const uint8_t* data, size_t size, size_t& pos, Chunk& chunk) {
    // pos never passes size, so the subtraction cannot wrap. The 12 bytes are length, type and
    // CRC, 4 each.
    if (size - pos < 12)
        return false; // truncated: no IEND
    const uint32_t length = Be32(data + pos);
    // Compared by subtraction because pos + 12 + length could overflow a 32-bit size_t. With size
    // 100 and pos 33, the body may have at most 55 bytes.
    if (length > 0x7FFFFFFFu || length > size - pos - 12)
        return false;
    chunk.type = data + pos + 4;
    chunk.body = data + pos + 8;
    chunk.length = length;
    // The CRC covers the type and the body but not the length field.
    if (Crc32(chunk.type, 4 + size_t(length)) != Be32(chunk.body + length))
        return false;
    pos += 12 + size_t(length);
    return true;
}

bool CheckHeader(const Chunk& c, ChunkOrder& order, PngHeaderInfo& info) {
    if (order.sawHeader || c.length != 13)
        return false;
    order.sawHeader = true;
    info.width = Be32(c.body);
    info.height = Be32(c.body + 4);
    info.bitDepth = c.body[8];
    info.colorType = c.body[9];
    info.interlace = c.body[12];
    if (info.width == 0 || info.height == 0)
        return false;
    if (info.width > PNGIO_MAX_SIDE || info.height > PNGIO_MAX_SIDE ||
        uint64_t(info.width) * info.height > PNGIO_MAX_PIXELS) {
        info.tooLarge = true;
        return false;
    }
    return ValidDepth(info.colorType, info.bitDepth) && c.body[10] == 0 && c.body[11] == 0 &&
           info.interlace <= 1;
}

bool CheckPalette(const Chunk& c, ChunkOrder& order, PngHeaderInfo& info) {
    if (order.sawData || c.length == 0 || c.length % 3 != 0 || c.length > 768)
        return false;
    order.sawPalette = true;
    info.paletteEntries = c.length / 3;
    for (uint32_t i = 0; i < info.paletteEntries; ++i) {
        std::memcpy(info.palette + 4 * i, c.body + 3 * i, 3);
        info.palette[4 * i + 3] = 255;
    }
    return true;
}

bool CheckTransparency(const Chunk& c, const ChunkOrder& order, PngHeaderInfo& info) {
    if (order.sawData)
        return false;
    switch (info.colorType) {
    case 0:
        if (c.length != 2)
            return false;
        info.trnsKey[0] = Be16(c.body);
        break;
    case 2:
        if (c.length != 6)
            return false;
        for (int k = 0; k < 3; ++k)
            info.trnsKey[k] = Be16(c.body + 2 * k);
        break;
    case 3:
        if (!order.sawPalette || c.length == 0 || c.length > info.paletteEntries)
            return false;
        for (uint32_t i = 0; i < c.length; ++i)
            info.palette[4 * i + 3] = c.body[i];
        break;
    default:
        return false; // alpha types carry no tRNS
    }
    info.hasTrns = true;
    return true;
}

bool CheckData(ChunkOrder& order) {
    if (order.dataEnded)
        return false; // IDAT chunks must be consecutive
    order.sawData = true;
    return true;
}

} // namespace

bool CheckPngChunks(const uint8_t* data, size_t size, PngHeaderInfo& info) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, signature, 8) != 0)
        return false;
    size_t pos = 8;
    ChunkOrder order;
    Chunk c;
    while (NextChunk(data, size, pos, c)) {
        if (!order.sawHeader && !c.Is("IHDR"))
            return false;
        if (c.Is("IEND"))
            return order.sawData && (info.colorType != 3 || order.sawPalette);
        bool ok;
        if (c.Is("IHDR"))
            ok = CheckHeader(c, order, info);
        else if (c.Is("PLTE"))
            ok = CheckPalette(c, order, info);
        else if (c.Is("tRNS"))
            ok = CheckTransparency(c, order, info);
        else if (c.Is("IDAT"))
            ok = CheckData(order);
        else
            ok = (c.type[0] & 0x20) != 0; // an unknown chunk must be ancillary
        if (!ok)
            return false;
        if (order.sawData && !c.Is("IDAT"))
            order.dataEnded = true;
    }
    return false;
}

namespace {
int Channels(uint8_t colorType) {
    switch (colorType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1; // grey, palette
    }
}

// Rows of width pixels: each its filter byte and its samples, whole bytes.
uint64_t RowsSize(const PngHeaderInfo& info, uint32_t width, uint32_t rows) {
    if (width == 0 || rows == 0)
        return 0;
    const uint64_t bits = uint64_t(width) * Channels(info.colorType) * info.bitDepth;
    return uint64_t(rows) * (1 + (bits + 7) / 8);
}
} // namespace

uint64_t InflatedSize(const PngHeaderInfo& info) {
    if (!info.interlace)
        return RowsSize(info, info.width, info.height);
    // Adam7: the seven passes' first column and row and their steps.
    static const uint32_t x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const uint32_t dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        const uint32_t w = info.width > x0[p] ? (info.width - x0[p] + dx[p] - 1) / dx[p] : 0;
        const uint32_t h = info.height > y0[p] ? (info.height - y0[p] + dy[p] - 1) / dy[p] : 0;
        total += RowsSize(info, w, h);
    }
    return total;
}

size_t GatherImageData(const uint8_t* data, size_t size, uint8_t* dest) {
    size_t pos = 8, total = 0;
    Chunk c;
    while (size >= 8 && NextChunk(data, size, pos, c) && !c.Is("IEND")) {
        if (!c.Is("IDAT"))
            continue;
        if (dest)
            std::memcpy(dest + total, c.body, c.length);
        total += c.length;
    }
    return total;
}
