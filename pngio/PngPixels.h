// The inflating and unfiltering of a checked PNG stream into 8-bit R, G, B, A pixels.
#pragma once
#include <cstddef>
#include <cstdint>

struct PngHeaderInfo;

enum class PixelsOutcome { Decoded, Damaged, OutOfMemory };

// Pixels of every colour type, depth and interlacing of a stream CheckPngChunks passed (info is
// what it found): width * height * 4 bytes, top row first, grey replicated, palette and tRNS
// expanded, 16-bit samples cut to their high byte, alpha straight with colour kept under
// alpha 0. The image data is inflated once, into a block of exactly the size the header
// implies: Damaged when it does not inflate, inflates to less, or would inflate past it (it is
// never inflated further), and when its rows do not unfilter. OutOfMemory when memory for
// any step could not be had. Keeps no state between calls. Free the pixels with
// FreePngPixels.
PixelsOutcome DecodePngPixels(const uint8_t* png, size_t size, const PngHeaderInfo& info,
                              uint8_t** pixels);
void FreePngPixels(uint8_t* pixels);
