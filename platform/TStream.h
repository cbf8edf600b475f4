// Byte streams.
#pragma once
#include "platform/Classes.h"

class TStream : public TObject {
public:
    // Up to Count bytes; returns how many were read (0 at the end or on failure).
    virtual int Read(void* Buffer, int Count) = 0;
};
