#include "framework/win32/Win32Painter.h"

#include "framework/backend/Backend.h"
#include "framework/controls/WinControl.h"
#include "framework/graphics/Canvas.h"
#include "framework/win32/Win32Api.h"

#include <cstdint>
#include <vector>

void Win32Painter::Paint(HDC__* dc, const TRect& dirty)
{
    if (dirty.IsEmpty())
        return;
    const TRect extent = control_->PaintExtent(dirty);
    if (dc && (extent.IsEmpty() || extent.Width() != dirty.Width() || extent.Height() != dirty.Height())) {
        // Background beyond what the model draws: filled without going through its surface.
        const std::uint32_t rgb = ColorToRGB(control_->Color());
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(rgb));
        const RECT r{dirty.Left, dirty.Top, dirty.Right, dirty.Bottom};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    if (extent.IsEmpty())
        return;
    const int w = extent.Width(), h = extent.Height();
    // The model's pixels are blue, green, red and a fourth byte: a 32-bit DIB's layout.
    const std::uint32_t background = control_->ControlStyle().Contains(csOpaque) ? 0x00FFFFFFu : 0u;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), background);
    const TSurface surface{reinterpret_cast<std::uint8_t*>(pixels.data()), w, h, static_cast<std::ptrdiff_t>(w) * 4};
    PaintReportingOnce(control_, surface, {-extent.Left, -extent.Top}, extent, failed_);
    if (!dc)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down, as the surface's rows are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, extent.Left, extent.Top, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                      static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
}

void Win32Painter::PaintWindow(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    Paint(dc, Rect(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom));
    EndPaint(window, &ps);
}
