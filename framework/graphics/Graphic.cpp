#include "framework/graphics/Graphic.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/JPEGImage.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

std::string Key(const std::string& name)
{
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

// Seeded with the standard classes on first use: a registration from a static object in
// their own files could be dropped by the linker or run after a lookup.
std::map<std::string, TGraphic::Factory>& Registry()
{
    static std::map<std::string, TGraphic::Factory> registry = {
        {Key("TBitmap"), [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); }},
        {Key("TJPEGImage"), [] { return std::unique_ptr<TGraphic>(std::make_unique<TJPEGImage>()); }},
    };
    return registry;
}

} // namespace

void TGraphic::SetTransparent(bool value)
{
    if (transparent_ == value)
        return;
    transparent_ = value;
    Changed();
}

void TGraphic::SetModified(bool value)
{
    if (value)
        Changed();
    else
        modified_ = false;
}

void TGraphic::RegisterGraphicClass(const std::string& className, Factory factory)
{
    Registry()[Key(className)] = std::move(factory);
}

std::unique_ptr<TGraphic> TGraphic::CreateByClassName(const std::string& className)
{
    auto& registry = Registry();
    auto it = registry.find(Key(className));
    if (it == registry.end() || !it->second)
        return nullptr;
    return it->second();
}

void TGraphic::Changed()
{
    modified_ = true;
    if (onChange_)
        onChange_(this);
}
