#pragma once

#include "framework/classes/Event.h"
#include "framework/classes/Persistent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TGraphic;

// Holds at most one graphic of any registered class. OnChange fires once after every
// change of the picture, and also whenever the held graphic reports a change of its own
// (with the picture as Sender).
class TPicture final : public TPersistent {
public:
    T_CLASS_NAME(TPicture)

    TPicture();
    ~TPicture() override;

    // nullptr when empty. Changes made through it are reported by OnChange.
    TGraphic* Graphic() const { return graphic_.get(); }
    // Holds a copy of graphic (a new object of the same class); nullptr clears.
    void SetGraphic(const TGraphic* graphic);

    int Width() const;
    int Height() const;

    void Clear();

    // From a TPicture or a TGraphic (copied); nullptr clears.
    void Assign(const TPersistent* Source) override;

    // Picture data as stored in a layout: a length byte and the graphic's class name, the
    // length of the graphic's data as 32-bit little endian, then that data. Bad data raises
    // EInvalidGraphic and leaves the picture as it was.
    void LoadFromLayoutData(const std::uint8_t* data, std::size_t size);
    // The same shape; an empty picture has nothing to store and gives no bytes.
    std::vector<std::uint8_t> SaveLayoutData() const;

    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

private:
    void Hold(std::unique_ptr<TGraphic> graphic);
    void GraphicChanged(TObject* Sender);
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
    TNotifyEvent onChange_;
};
