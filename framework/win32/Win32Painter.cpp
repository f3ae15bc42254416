#include "framework/win32/Win32Painter.h"

#include "framework/backend/Backend.h"
#include "framework/controls/WinControl.h"
#include "framework/graphics/Surface.h"
#include "framework/win32/Win32Api.h"
#include "framework/win32/Win32Dpi.h"
#include "framework/win32/Win32Handle.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {
// The smallest whole number of model units that is a whole number of device pixels.
int AlignmentStep(double scale)
{
    for (int step = 1; step <= 8; ++step)
        if (std::abs(step * scale - std::round(step * scale)) < 1e-6)
            return step;
    return 1;
}

int Device(int value, double scale) { return static_cast<int>(std::lround(value * scale)); }
} // namespace

void Win32Painter::Paint(HDC__* dc, const TRect& dirty, double scale)
{
    if (dirty.IsEmpty())
        return;
    const TRect extent = control_->PaintExtent(dirty);
    if (dc && (extent.IsEmpty() || extent.Width() != dirty.Width() || extent.Height() != dirty.Height())) {
        // Background beyond what the model draws: filled without going through its surface.
        const std::uint32_t rgb = ColorToRGB(control_->Color());
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(rgb));
        const RECT r{Device(dirty.Left, scale), Device(dirty.Top, scale), Device(dirty.Right, scale),
                     Device(dirty.Bottom, scale)};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    if (extent.IsEmpty())
        return;
    // On a scaled screen the model paints at the device's resolution. The area starts on a
    // whole device pixel, so that the picture is copied to the screen, not resampled.
    const int step = AlignmentStep(scale);
    auto down = [step](int v) { return v - ((v % step) + step) % step; };
    const TRect area = Rect(down(extent.Left), down(extent.Top), extent.Right, extent.Bottom);
    const int w = static_cast<int>(std::ceil(area.Width() * scale - 1e-9));
    const int h = static_cast<int>(std::ceil(area.Height() * scale - 1e-9));
    // The model's pixels are blue, green, red and a fourth byte: a 32-bit DIB's layout.
    const std::uint32_t background = control_->ControlStyle().Contains(csOpaque) ? 0x00FFFFFFu : 0u;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), background);
    const TSurface surface{reinterpret_cast<std::uint8_t*>(pixels.data()), w, h, static_cast<std::ptrdiff_t>(w) * 4,
                           scale};
    PaintReportingOnce(control_, surface, {-area.Left, -area.Top}, area, failed_);
    if (!dc)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down, as the surface's rows are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, Device(area.Left, scale), Device(area.Top, scale), static_cast<DWORD>(w),
                      static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
}

void Win32Painter::PaintWindow(HWND window)
{
    const Win32Handle* handle = Win32Handle::Of(window);
    const unsigned dpi = handle ? handle->Dpi() : Win32Dpi::OfWindow(window);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // The model's units that cover what the system asks for.
    Paint(dc,
          Rect(Win32Dpi::ToModelFloor(ps.rcPaint.left, dpi), Win32Dpi::ToModelFloor(ps.rcPaint.top, dpi),
               Win32Dpi::ToModelCeil(ps.rcPaint.right, dpi), Win32Dpi::ToModelCeil(ps.rcPaint.bottom, dpi)),
          static_cast<double>(dpi) / Win32Dpi::kModel);
    EndPaint(window, &ps);
}
