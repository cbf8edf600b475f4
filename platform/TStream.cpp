/*
 * Measures by seeking to the end, then restores the position.
 */
#include "platform/TStream.h"

std::int64_t TStream::Size() {
    std::int64_t pos = Seek(0, soCurrent);
    std::int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}
