#pragma once

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"

// What the board view controls keep to themselves but tests check: a highlight's three
// pictures and the kind's colour and opacities behind them, the board menu it found, and
// a board image's aspect ratio and whether it has seen its first paint.
struct TBoardHighlightTesting {
    static bool GlyphsReady(const TBoardHighlight* h) { return h->glyphsReady_; }
    static TMainMenu* BoardMenu(const TBoardHighlight* h) { return h->boardMenu_; }
    static TColor GlyphColor(const TBoardHighlight* h) { return h->glyphColor_; }
    static float IdleAlpha(const TBoardHighlight* h) { return h->idleAlpha_; }
    static float BrightAlpha(const TBoardHighlight* h) { return h->brightAlpha_; }
    static float LitAlpha(const TBoardHighlight* h) { return h->litAlpha_; }
    static TBitmap* IdleGlyph(const TBoardHighlight* h) { return h->idleGlyph_.get(); }
    static TBitmap* BrightGlyph(const TBoardHighlight* h) { return h->brightGlyph_.get(); }
    static TBitmap* LitGlyph(const TBoardHighlight* h) { return h->litGlyph_.get(); }
    // The picture the current state shows.
    static TBitmap* CurrentGlyph(const TBoardHighlight* h) { return h->CurrentGlyph(); }
};

struct TBoardImageTesting {
    static double AspectRatio(const TBoardImage* b) { return b->aspectRatio_; }
    static bool DesignPosKnown(const TBoardImage* b) { return b->designPosKnown_; }
};
