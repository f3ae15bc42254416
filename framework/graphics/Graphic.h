#pragma once

#include "framework/classes/Event.h"
#include "framework/classes/Persistent.h"
#include "framework/classes/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TCanvas;

// A palette handle as the classic graphics expose it. Our graphics are always true
// colour and have none.
using HPALETTE = void*;

// An image that can draw itself onto a canvas and store itself as bytes. OnChange fires
// (through Changed) whenever the image changes; a picture relays it to its owner.
class TGraphic : public TPersistent {
public:
    T_CLASS_NAME(TGraphic)

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

    virtual HPALETTE Palette() const { return nullptr; }
    bool PaletteModified() const { return paletteModified_; }
    void SetPaletteModified(bool value) { paletteModified_ = value; }

    // Set by every change; setting it to true counts as a change, false only clears it.
    bool Modified() const { return modified_; }
    void SetModified(bool value);

    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

    // Draws the whole image stretched into dest (canvas coordinates).
    virtual void Draw(TCanvas& canvas, const TRect& dest) const = 0;

    // The class's own stream format. Loading raises EInvalidGraphic on bad data and then
    // leaves the graphic as it was; no bytes at all load as the empty image.
    virtual void LoadFromBytes(const std::uint8_t* data, std::size_t size) = 0;
    virtual std::vector<std::uint8_t> SaveToBytes() const = 0;

    // Graphic classes by name, for picture data. TBitmap and TJPEGImage are always known;
    // names compare without regard to case. Call from the main thread only.
    using Factory = std::function<std::unique_ptr<TGraphic>()>;
    static void RegisterGraphicClass(const std::string& className, Factory factory);
    static std::unique_ptr<TGraphic> CreateByClassName(const std::string& className);

protected:
    TGraphic() = default;
    void Changed();
    // For Assign, which reports all it copies with one Changed.
    void StoreTransparent(bool value) { transparent_ = value; }

private:
    bool transparent_ = false;
    bool paletteModified_ = false;
    bool modified_ = false;
    TNotifyEvent onChange_;
};
