// Byte streams.
#pragma once
#include "platform/Classes.h"
#include <cstdint>

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    // Up to Count bytes; returns how many were read (0 at the end or on failure).
    virtual int Read(void* Buffer, int Count) = 0;
    // The new position, or -1 on failure.
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
};
