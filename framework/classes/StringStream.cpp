/*
 * Serves reads, writes and seeks from a string in memory. The three share position_, which stays
 * within 0..size, and the block copies rely on that.
 */
#include "framework/classes/StringStream.h"

#include <algorithm>
#include <cstring>

TStringStream::TStringStream(std::string data) : data_(std::move(data)) {}

std::int64_t TStringStream::Read(void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return 0;
    // The subtraction is unsigned and cannot wrap while position_ is at most the size; at the end
    // n is 0.
    const std::size_t n = std::min(static_cast<std::size_t>(Count), data_.size() - position_);
    std::memcpy(Buffer, data_.data() + position_, n);
    position_ += n;
    return static_cast<std::int64_t>(n);
}

std::int64_t TStringStream::Write(const void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return 0;
    const auto n = static_cast<std::size_t>(Count);
    if (position_ + n > data_.size())
        data_.resize(position_ + n);
    std::memcpy(data_.data() + position_, Buffer, n);
    position_ += n;
    return Count;
}

std::int64_t TStringStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const auto size = static_cast<std::int64_t>(data_.size());
    // With 10 bytes and position 4, soCurrent with +20 exceeds the 6 left and gives 10, while -9
    // lies below -4 and gives 0.
    std::int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? static_cast<std::int64_t>(position_) : size;
    // Offsets from a caller's arithmetic may be anything; clamp rather than overflow.
    std::int64_t target = Offset > size - base ? size : Offset < -base ? 0 : base + Offset;
    position_ = static_cast<std::size_t>(std::clamp<std::int64_t>(target, 0, size));
    return static_cast<std::int64_t>(position_);
}
