#pragma once

#include "framework/classes/Types.h"

#include <string>

class TFont;
struct TSurface;

// Text on the model's surfaces, through the screen's font system; format holds DT_
// flags. The canvas measures and draws through the installed renderer; a screen backend
// installs itself (it is one). MeasureText gives the size the text takes in a rectangle
// of that width (one line per line break, more where DT_WORDBREAK wraps). PaintText draws
// it in the font's colour into rect (surface coordinates), clipped to clip, leaving the
// fourth byte of the pixels 0. Without a screen, text measures as a fixed-pitch estimate
// and draws nothing.
class TTextRenderer {
public:
    virtual ~TTextRenderer();

    virtual TPoint MeasureText(const TFont& font, const std::string& text, int width, unsigned format);
    virtual void PaintText(const TSurface&, const TRect& /*clip*/, const TRect& /*rect*/, const TFont&,
                           const std::string& /*text*/, unsigned /*format*/)
    {}
};

// The renderer the canvas uses; nullptr puts back the fixed-pitch estimate.
TTextRenderer& TextRenderer();
void SetTextRenderer(TTextRenderer* renderer);
