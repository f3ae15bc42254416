#include "framework/graphics/Picture.h"

#include "framework/classes/Exception.h"
#include "framework/graphics/Graphic.h"

#include <string>

namespace {

[[noreturn]] void BadData(const std::string& why) { throw EInvalidGraphic("Picture data is not valid: " + why); }

std::unique_ptr<TGraphic> Create(const std::string& className)
{
    std::unique_ptr<TGraphic> graphic = TGraphic::CreateByClassName(className);
    if (!graphic)
        throw EInvalidGraphic("Unknown graphic class '" + className + "'");
    return graphic;
}

} // namespace

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::SetGraphic(const TGraphic* graphic)
{
    if (!graphic) {
        Clear();
        return;
    }
    if (graphic == graphic_.get())
        return;
    std::unique_ptr<TGraphic> copy = Create(graphic->ClassName());
    copy->Assign(graphic);
    Hold(std::move(copy));
}

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }

int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::Clear()
{
    if (graphic_)
        Hold(nullptr);
}

void TPicture::Assign(const TPersistent* Source)
{
    if (!Source) {
        Clear();
    } else if (auto* picture = dynamic_cast<const TPicture*>(Source)) {
        if (picture != this)
            SetGraphic(picture->Graphic());
    } else if (auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
        SetGraphic(graphic);
    } else {
        TPersistent::Assign(Source);
    }
}

void TPicture::LoadFromLayoutData(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        BadData("no data");
    std::size_t nameLength = data[0];
    if (nameLength == 0)
        BadData("no graphic class name");
    if (1 + nameLength + 4 > size)
        BadData("the header runs past the end");
    std::string className(reinterpret_cast<const char*>(data + 1), nameLength);
    const std::uint8_t* lengthField = data + 1 + nameLength;
    std::size_t length =
        lengthField[0] | lengthField[1] << 8 | lengthField[2] << 16 | std::size_t{lengthField[3]} << 24;
    std::size_t available = size - (1 + nameLength + 4);
    if (length > available)
        BadData(className + " declares " + std::to_string(length) + " bytes, " + std::to_string(available) +
                " are there");
    if (length < available)
        BadData(std::to_string(available - length) + " bytes after the " + className + " data");

    std::unique_ptr<TGraphic> graphic = Create(className);
    graphic->LoadFromBytes(lengthField + 4, length);
    Hold(std::move(graphic));
}

std::vector<std::uint8_t> TPicture::SaveLayoutData() const
{
    if (!graphic_)
        return {};
    std::string className = graphic_->ClassName();
    std::vector<std::uint8_t> bytes = graphic_->SaveToBytes();
    if (className.size() > 255 || bytes.size() > 0xFFFFFFFFu)
        throw EInvalidGraphic("Picture too large to store");
    std::vector<std::uint8_t> out;
    out.reserve(1 + className.size() + 4 + bytes.size());
    out.push_back(static_cast<std::uint8_t>(className.size()));
    out.insert(out.end(), className.begin(), className.end());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bytes.size() >> (8 * i)));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

void TPicture::Hold(std::unique_ptr<TGraphic> graphic)
{
    // Hooked only after it has its value, so the copy's own change is not reported twice.
    if (graphic)
        graphic->SetOnChange(TNotifyEvent(this, &TPicture::GraphicChanged));
    graphic_ = std::move(graphic);
    Changed();
}

void TPicture::GraphicChanged(TObject*) { Changed(); }

void TPicture::Changed()
{
    if (onChange_)
        onChange_(this);
}
