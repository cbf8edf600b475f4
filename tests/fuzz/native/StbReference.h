// stb_image's own decode of a whole PNG stream in one call, for comparing pngio's pixels with.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {
// width * height * 4 bytes of R, G, B, A, or null when stb refuses the stream.
uint8_t* ReferencePngDecode(const uint8_t* png, size_t size, uint32_t* width, uint32_t* height);
void FreeReferencePixels(uint8_t* pixels);
} // namespace fuzz
