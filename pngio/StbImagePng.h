// Debian's stb_image for PNG only, compiled into the file that includes this as static
// functions: no file access, no other formats, and no failure message kept in a global, so that
// calls on several threads share nothing that is written. Its option flags are plain globals
// that nothing sets, read only (per-thread copies would bring in the runtime's thread-local
// storage and the threads library behind it). Include it in one source file per program.
#pragma once

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_THREAD_LOCALS
#include <stb_image.h>
