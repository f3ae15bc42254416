#pragma once

#include "framework/classes/Stream.h"

#include <string>

// A stream over an 8-bit string held in memory. Writing overwrites from the position
// and extends the string at its end; positions stay within 0..Size.
class TStringStream final : public TStream {
public:
    T_CLASS_NAME(TStringStream)

    explicit TStringStream(std::string data = {});

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }

    const std::string& DataString() const { return data_; }

private:
    std::string data_;
    std::size_t position_ = 0;
};
