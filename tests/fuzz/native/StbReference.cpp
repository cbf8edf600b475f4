/*
 * Decodes a whole in-memory PNG to four-channel pixels through stb_image, giving null for each
 * refusal; a returned buffer is the caller's until it goes back through the matching free
 * function.
 */
#include "pngio/StbImagePng.h"

#include "tests/fuzz/native/StbReference.h"

namespace fuzz {

uint8_t* ReferencePngDecode(const uint8_t* png, size_t size, uint32_t* width, uint32_t* height) {
    // stb takes the length as an int, so a larger size could not be passed on.
    if (size > 0x7FFFFFFF)
        return nullptr;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png, int(size), &w, &h, &channels, 4);
    if (!pixels || w <= 0 || h <= 0) {
        stbi_image_free(pixels);
        return nullptr;
    }
    *width = uint32_t(w);
    *height = uint32_t(h);
    return pixels;
}

void FreeReferencePixels(uint8_t* pixels) {
    stbi_image_free(pixels);
}

} // namespace fuzz
