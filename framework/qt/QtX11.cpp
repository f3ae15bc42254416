#include "framework/qt/QtX11.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

void MarkTransientFor(QWidget* window, QWidget* owner)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window || !owner)
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t ownerId = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &ownerId);
    xcb_flush(x11->connection());
}
