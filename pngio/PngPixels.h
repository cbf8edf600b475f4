// The inflating and unfiltering of a checked PNG stream into 8-bit R, G, B, A pixels.
#pragma once
#include <cstddef>
#include <cstdint>

// Pixels of every colour type, depth and interlacing: width * height * 4 bytes, top row first,
// grey replicated, palette and tRNS expanded, 16-bit samples cut to their high byte, alpha
// straight with colour kept under alpha 0. Null when the stream does not decode. Keeps no
// state between calls. Free with FreePngPixels.
uint8_t* DecodePngPixels(const uint8_t* png, size_t size, uint32_t* width, uint32_t* height);
void FreePngPixels(uint8_t* pixels);

struct PngHeaderInfo;

enum class InflateCheck { Fits, Damaged, OutOfMemory };

// Inflates the image data of a checked stream into a block of exactly the size its header
// implies: Damaged when the data does not inflate, inflates to less, or would inflate past it.
InflateCheck CheckInflatedData(const uint8_t* png, size_t size, const PngHeaderInfo& info);

// Whether memory for decoding the image can be had now (asked after a decode failed, to tell
// running out of memory from a damaged image).
bool DecodeMemoryAvailable(const PngHeaderInfo& info);
