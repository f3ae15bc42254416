#pragma once

#include "framework/win32/Win32Handle.h"
#include "framework/win32/Win32Painter.h"

// A child window whose client area the model paints (panels, the board views).
class Win32PaintedHandle : public Win32Handle {
public:
    explicit Win32PaintedHandle(TWinControl* control);

    bool HandleMessage(unsigned msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The model's paint of the whole client area, before the window is first shown.
    void Prepaint();

protected:
    void SyncKind(TSyncItems what) override;
    bool TakesMouseButtons() const override { return true; }

private:
    Win32Painter painter_;
};
