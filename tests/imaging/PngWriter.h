// Writes PNG files of every colour type, depth and interlacing for the loader tests, with the
// pixel data in stored (uncompressed) deflate blocks.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

// Builds PNG files from plain pixel samples and, by a separate path, the pixels a decoder should
// give for them. Encode drives the writing: the samples become scanlines, the scanlines a zlib
// stream, and that stream is cut into IDAT chunks between the header chunks and IEND. ExpectedBgra
// works from the same Image and never looks at the encoded bytes, so a test can compare a loader's
// output with it. The caller fills samples with width * height * Channels() values, each small
// enough for the depth.
struct Image {
    uint32_t width = 0, height = 0;
    uint8_t depth = 8, colorType = 6;
    bool interlaced = false;
    std::vector<uint8_t> palette; // R, G, B triples (type 3)
    std::vector<uint8_t> trns;    // raw tRNS chunk body, empty for none
    // Samples per pixel, row-major: 1 (grey / index), 2 (grey, alpha), 3 (RGB), 4 (RGBA).
    std::vector<uint16_t> samples;

    int Channels() const {
        switch (colorType) {
        case 0:
        case 3:
            return 1;
        case 4:
            return 2;
        case 2:
            return 3;
        default:
            return 4;
        }
    }
};

// Most significant byte first, the order PNG uses for lengths, sizes and checksums: 0x01020304 is
// written as 1, 2, 3, 4.
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

inline uint32_t Crc(const uint8_t* p, size_t n) {
    // The register starts with all bits set and is inverted at the end, as PNG's CRC-32 requires.
    // Each byte is worked in bit by bit from its lowest bit, without a table.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

inline void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    Put32(out, uint32_t(body.size()));
    // Kept as an index because the inserts below may reallocate the vector. The length field
    // before it counts the body alone, while the checksum runs over type and body.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc(out.data() + start, out.size() - start));
}

// zlib stream of stored blocks.
inline std::vector<uint8_t> Zlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // The body runs at least once, so empty input still gives one final block. A stored block
    // holds at most 65535 bytes: 65536 bytes become a block of 65535 and a last one of 1.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        // The block length is followed by its ones' complement, both low byte first, unlike the
        // big-endian checksum at the end.
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed data; a starts at 1, so the checksum of no data is 1 and not 0.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    return z;
}

// Filter-0 scanlines of the pixels (x0 + k * dx, y0 + m * dy).
inline void Scanlines(const Image& im, uint32_t x0, uint32_t y0, uint32_t dx, uint32_t dy,
                      std::vector<uint8_t>& raw) {
    const int ch = im.Channels();
    for (uint32_t y = y0; y < im.height; y += dy) {
        // An interlace pass without columns writes nothing at all, not even the filter byte of its
        // rows.
        if (x0 >= im.width)
            return;
        raw.push_back(0);
        uint32_t acc = 0;
        int bits = 0;
        for (uint32_t x = x0; x < im.width; x += dx) {
            for (int c = 0; c < ch; ++c) {
                uint16_t v = im.samples[(size_t(y) * im.width + x) * ch + c];
                if (im.depth == 16) {
                    raw.push_back(uint8_t(v >> 8));
                    raw.push_back(uint8_t(v));
                } else if (im.depth == 8) {
                    raw.push_back(uint8_t(v));
                } else {
                    // Samples are packed from the high bits down. Depths 1, 2 and 4 divide 8, so
                    // the count meets 8 exactly; a value too large for the depth would spill into
                    // its neighbour.
                    acc = (acc << im.depth) | v;
                    bits += im.depth;
                    if (bits == 8) {
                        raw.push_back(uint8_t(acc));
                        acc = 0;
                        bits = 0;
                    }
                }
            }
        }
        // Each row ends on a byte boundary. Five samples of depth 2 fill one byte and leave 2
        // bits, which move up by 6 with zeros below.
        if (bits)
            raw.push_back(uint8_t(acc << (8 - bits)));
    }
}

inline std::vector<uint8_t> RawImageData(const Image& im) {
    std::vector<uint8_t> raw;
    if (!im.interlaced) {
        Scanlines(im, 0, 0, 1, 1, raw);
    } else {
        // Adam7 passes in file order, each as first x, first y, x step, y step. A 1 x 1 image gets
        // bytes from the first pass alone.
        static const uint32_t p[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& q : p)
            Scanlines(im, q[0], q[1], q[2], q[3], raw);
    }
    return raw;
}

inline std::vector<uint8_t> Header(const Image& im) {
    std::vector<uint8_t> h;
    Put32(h, im.width);
    Put32(h, im.height);
    h.push_back(im.depth);
    h.push_back(im.colorType);
    // Compression method and filter method, for which PNG defines only 0.
    h.push_back(0);
    h.push_back(0);
    h.push_back(im.interlaced ? 1 : 0);
    return h;
}

inline std::vector<uint8_t> Signature() {
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

// zlib stream of raw (stored, not final) and then repeats more copies of its last byte, each
// fixed-Huffman length 258 at distance 1 (13 bits for 258 bytes): a small stream that inflates
// to far more.
inline std::vector<uint8_t> ZlibRepeating(const std::vector<uint8_t>& raw, uint32_t repeats) {
    std::vector<uint8_t> z = {0x78, 0x01, 0};
    const size_t n = raw.size();
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin(), raw.end());
    uint32_t bits = 0;
    int used = 0;
    auto put = [&](uint32_t value, int count) { // LSB first
        for (int i = 0; i < count; ++i) {
            bits |= ((value >> i) & 1u) << used;
            if (++used == 8) {
                z.push_back(uint8_t(bits));
                bits = 0;
                used = 0;
            }
        }
    };
    auto code = [&](uint32_t value, int count) { // Huffman codes go MSB first
        for (int i = count - 1; i >= 0; --i)
            put((value >> i) & 1u, 1);
    };
    put(1, 1); // final block
    put(1, 2); // fixed Huffman
    for (uint32_t r = 0; r < repeats; ++r) {
        code(0xC0 + (285 - 280), 8); // length 258
        code(0, 5);                  // distance 1
    }
    code(0, 7); // end of block
    if (used)
        z.push_back(uint8_t(bits));
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t last = raw.empty() ? 0 : raw.back();
    for (uint64_t k = 0; k < uint64_t(repeats) * 258; ++k) {
        a = (a + last) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    return z;
}

// A complete file around the header of im and the given zlib stream as its image data (by
// default im's own pixels), split over IDAT chunks of idatSize bytes (0: one chunk).
inline std::vector<uint8_t> EncodeWithData(const Image& im, const std::vector<uint8_t>& z,
                                           size_t idatSize = 0) {
    std::vector<uint8_t> out = Signature();
    Chunk(out, "IHDR", Header(im));
    if (!im.palette.empty())
        Chunk(out, "PLTE", im.palette);
    if (!im.trns.empty())
        Chunk(out, "tRNS", im.trns);
    if (idatSize == 0)
        idatSize = z.size();
    for (size_t pos = 0; pos < z.size(); pos += idatSize)
        Chunk(
            out, "IDAT",
            std::vector<uint8_t>(z.begin() + pos, z.begin() + std::min(z.size(), pos + idatSize)));
    Chunk(out, "IEND", {});
    return out;
}

// A complete file; the image data may be split over several IDAT chunks.
inline std::vector<uint8_t> Encode(const Image& im, size_t idatSize = 0) {
    return EncodeWithData(im, Zlib(RawImageData(im)), idatSize);
}

// The B, G, R, A bytes the loader must produce for im (alpha-0 pixels all-zero).
inline std::vector<uint8_t> ExpectedBgra(const Image& im) {
    const int ch = im.Channels();
    auto to8 = [&](uint16_t v) -> uint8_t {
        if (im.depth == 16)
            return uint8_t(v >> 8);
        // Scales the depth's range to 0..255: at depth 2 the value 2 gives 2 * 255 / 3 = 170, and
        // at depth 8 the value stays as it is.
        return uint8_t(v * 255 / ((1u << im.depth) - 1));
    };
    // The transparent colour is stored as big-endian 16-bit values and compared with the samples
    // before they are reduced to 8 bits. At depth 16, a pixel differing only in the low byte stays
    // opaque.
    auto key = [&](int k) { return uint16_t((im.trns[2 * k] << 8) | im.trns[2 * k + 1]); };
    std::vector<uint8_t> out;
    for (size_t p = 0; p < size_t(im.width) * im.height; ++p) {
        const uint16_t* s = &im.samples[p * ch];
        uint8_t r, g, b, a = 255;
        switch (im.colorType) {
        case 0:
            r = g = b = to8(s[0]);
            if (!im.trns.empty() && s[0] == key(0))
                a = 0;
            break;
        case 4:
            r = g = b = to8(s[0]);
            a = to8(s[1]);
            break;
        case 2:
            r = to8(s[0]), g = to8(s[1]), b = to8(s[2]);
            if (!im.trns.empty() && s[0] == key(0) && s[1] == key(1) && s[2] == key(2))
                a = 0;
            break;
        case 3:
            r = im.palette[3 * s[0]], g = im.palette[3 * s[0] + 1], b = im.palette[3 * s[0] + 2];
            // The tRNS body may be shorter than the palette; entries past its end stay opaque.
            if (s[0] < im.trns.size())
                a = im.trns[s[0]];
            break;
        default:
            r = to8(s[0]), g = to8(s[1]), b = to8(s[2]);
            a = to8(s[3]);
            break;
        }
        if (a == 0)
            r = g = b = 0;
        out.insert(out.end(), {b, g, r, a});
    }
    return out;
}

} // namespace pngtest
