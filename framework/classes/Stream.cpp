/*
 * Measures a stream by seeking to its end, then restores the position.
 */
#include "framework/classes/Stream.h"

std::int64_t TStream::Size()
{
    const std::int64_t position = Seek(0, soCurrent);
    const std::int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}
