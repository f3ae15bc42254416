#pragma once

#include "framework/classes/Object.h"

#include <cstdint>

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// A sequence of bytes with a current position, read and written in blocks.
class TStream : public TObject {
public:
    T_CLASS_NAME(TStream)

    // Read and Write move the position by what they transferred and return that count.
    virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
    // Returns the new position.
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t value) { Seek(value, soBeginning); }
    // The default seeks to the end and back.
    virtual std::int64_t Size();
};
