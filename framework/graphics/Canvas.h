#pragma once

#include "framework/classes/Event.h"
#include "framework/classes/Persistent.h"
#include "framework/classes/Types.h"
#include "framework/graphics/ColorNames.h"
#include "framework/graphics/Surface.h"
// DrawText's flags. TCanvas has methods named as Windows calls (TextOut, DrawText), which the
// Windows headers define as macros: through this header, a unit that includes those first
// cannot include this one, instead of silently renaming the methods.
#include "framework/graphics/TextFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class TBrush;
class TFont;
class TGraphic;
class TPen;

// Draws in software onto a bound surface. Coordinates are canvas coordinates: canvas (0,0)
// lies at Origin() on the surface. On a surface with a Scale, origin, clip and canvas
// coordinates are in units of the scale and each edge lands on the device pixel nearest
// to it; lines and frames stay one device pixel wide, and pictures drawn at another size
// are scaled smoothly. Every operation is clipped to the clip rectangle, which
// never extends beyond the surface, so no coordinates, however large, touch other memory.
// Drawing on an unbound canvas raises EInvalidOperation. OnChange fires after each drawing
// operation (a bitmap uses it to report that its image changed).
class TCanvas : public TPersistent {
public:
    T_CLASS_NAME(TCanvas)

    TCanvas();
    ~TCanvas() override;

    // clip is in surface coordinates and is intersected with the surface.
    void Bind(const TSurface& surface, TPoint origin, const TRect& clip);
    void Bind(const TSurface& surface) { Bind(surface, {}, Rect(0, 0, surface.Width, surface.Height)); }
    void Unbind();
    bool Bound() const { return bound_; }

    TSurface Surface() const { return surface_; }
    TPoint Origin() const { return origin_; }
    double Scale() const { return surface_.Scale; }
    // A rectangle in canvas coordinates as the surface's pixels it covers.
    TRect DeviceRect(const TRect& r) const;
    // In canvas coordinates; empty when unbound.
    TRect ClipRect() const;
    // The pixel at canvas (x, y), or nullptr outside the clip.
    std::uint8_t* PixelAddress(int x, int y) const;

    TBrush* Brush() const { return brush_.get(); }
    TPen* Pen() const { return pen_.get(); }
    TFont* Font() const { return font_.get(); }

    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint p) { penPos_ = p; }

    // Brush fill of the rectangle; nothing with bsClear.
    void FillRect(const TRect& r);
    // One-pixel border in the brush colour; nothing with bsClear.
    void FrameRect(const TRect& r);
    // Pen outline on the edge pixels (Left..Right-1, Top..Bottom-1), the inside filled with
    // the brush unless bsClear. With psClear the fill covers Left..Right-2, Top..Bottom-2,
    // as on the platform. The dash pattern runs clockwise from the top-left corner. A pen
    // wider than one pixel is centred on the edge.
    void Rectangle(const TRect& r);
    void Rectangle(int left, int top, int right, int bottom) { Rectangle(Rect(left, top, right, bottom)); }

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // Draws from PenPos up to but not including (x, y), then moves PenPos there. The dash
    // pattern starts afresh with every call.
    void LineTo(int x, int y);

    // Text in the canvas's font, measured and drawn by the screen's font system (the
    // backend). TextOut fills the text's box with the brush first unless bsClear.
    TPoint TextExtent(const std::string& text) const;
    int TextWidth(const std::string& text) const { return TextExtent(text).X; }
    int TextHeight(const std::string& text) const { return TextExtent(text).Y; }
    void TextOut(int x, int y, const std::string& text);
    // Lays out text in r by DT_ flags; with DT_CALCRECT it only measures, widening or
    // heightening r to what the text needs. Returns the text's height.
    int DrawText(const std::string& text, TRect& r, unsigned format);

    // CLR_INVALID outside the clip.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    // The graphic at its own size, or stretched into dest. Nothing for nullptr or an empty graphic.
    void Draw(int x, int y, const TGraphic* graphic);
    void StretchDraw(const TRect& dest, const TGraphic* graphic);

    // Copies sourceRect of source (in its canvas coordinates) into dest: a plain copy when
    // the sizes agree, nearest-neighbour scaling otherwise; a negative extent on one side
    // mirrors. Source pixels outside the source's surface leave the destination as it is.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

    // The primitive behind CopyRect and the graphics' Draw: sourceRect is in surface
    // coordinates of source, which is only read. With transparentRgb set (0x00BBGGRR),
    // source pixels of that colour are skipped.
    void StretchSurface(const TRect& dest, const TSurface& source, const TRect& sourceRect,
                        const std::uint32_t* transparentRgb = nullptr);

    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

private:
    void Blit(const TRect& dest, const TSurface& source, const TRect& sourceRect, TPoint sourceOrigin,
              double sourceScale, const std::uint32_t* transparentRgb);
    // Canvas coordinates to the surface's pixels.
    std::int64_t DeviceX(std::int64_t x) const;
    std::int64_t DeviceY(std::int64_t y) const;
    void RequireBound() const;
    void Changed();

    TSurface surface_;
    TPoint origin_;
    TRect clip_;
    bool bound_ = false;
    TPoint penPos_;
    std::unique_ptr<TBrush> brush_;
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TFont> font_;
    TNotifyEvent onChange_;
};
