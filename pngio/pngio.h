// pngio.dll: decodes a PNG byte stream into 8-bit RGB or RGBA rows.
//
// Calling convention: every entry point and the read procedure are __stdcall (WINAPI); the
// exports carry their plain names (ReadPngEx, FreePngData). 32-bit only.
//
// ReadPngEx pulls the whole stream through read(user, buffer, count) until it returns 0
// (end); a negative result or one above count is a read failure. It returns non-zero on
// success and fills data; on failure it returns 0 and leaves data all-zero, with nothing to
// free, and the thread's last error says why: ERROR_FILE_TOO_LARGE for input above
// PNGIO_MAX_INPUT_BYTES, a side above PNGIO_MAX_SIDE or more than PNGIO_MAX_PIXELS pixels
// (checked from the header, before any pixel memory is allocated); ERROR_NOT_ENOUGH_MEMORY when
// memory ran out; ERROR_INVALID_DATA for a stream that is not a whole, sound PNG, among them
// image data that does not inflate to exactly the size the header implies (inflating stops
// there); ERROR_READ_FAULT when the read procedure failed; ERROR_INVALID_PARAMETER for a null
// record or procedure.
//
// Delivered samples are 8-bit, top row first: colorType 6 rows hold R, G, B, A (whenever the
// source has any transparency: an alpha channel or a tRNS chunk); colorType 2 rows hold
// R, G, B. Alpha is straight and colour is kept under alpha 0.
#pragma once
#include <cstdint>

#define PNGIO_MAX_SIDE 16384u
#define PNGIO_MAX_PIXELS (16u * 1024u * 1024u)
#define PNGIO_MAX_INPUT_BYTES (64u * 1024u * 1024u)

typedef int32_t(__stdcall* PngReadProc)(void* user, void* buffer, int32_t count);

#pragma pack(push, 4)
struct PngImageData {
    uint32_t width;
    uint32_t height;
    uint32_t bitDepth;  // always 8
    uint32_t colorType; // 6: R, G, B, A; 2: R, G, B
    uint32_t rowBytes;  // width * 4 or width * 3
    uint8_t** rows;     // height row pointers, top row first
};
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || sizeof(PngImageData) == 24, "PngImageData is 24 bytes");

typedef int32_t(__stdcall* ReadPngExProc)(PngImageData* data, PngReadProc read, void* user);
typedef void(__stdcall* FreePngDataProc)(PngImageData* data);
