#include "framework/qt/QtBackend.h"

#include "framework/qt/QtAccessible.h"
#include "framework/qt/QtFonts.h"
#include "framework/qt/QtFormHandle.h"
#include "framework/qt/QtListBoxHandle.h"
#include "framework/qt/QtNativeHandles.h"
#include "framework/qt/QtPaintedHandle.h"
#include "framework/qt/QtRichEditHandle.h"
#include "framework/qt/QtText.h"
#include "framework/qt/QtTimerService.h"

#include "framework/extctrls/StatusBar.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/MessageBox.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/TextFormat.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/CheckBox.h"
#include "framework/stdctrls/ComboBox.h"
#include "framework/stdctrls/GroupBox.h"
#include "framework/stdctrls/ListBox.h"
#include "framework/stdctrls/Memo.h"
#include "framework/stdctrls/RichEdit.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QtBackend* instance = nullptr;
int argc = 1;
// The program's own name, which the window system shows as the windows' class.
char* argv[] = {program_invocation_short_name, nullptr};

// Qt looks into the user's runtime folder while it starts (for a sandbox's marker file);
// without XDG_RUNTIME_DIR (a root or ssh shell) it warns and falls back to a private folder
// in /tmp. The same private folder is made here and named for Qt's start only: the program,
// the driver it loads and its children keep the environment they were started with.
class RuntimeDirForStart {
public:
    RuntimeDirForStart()
    {
        if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set != nullptr && *set != '\0')
            return;
        const std::string dir = "/tmp/runtime-" + std::to_string(::getuid());
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        // Only a folder of the user's own that nobody else can reach; otherwise Qt decides.
        struct stat st {};
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
            (st.st_mode & 0777) != 0700)
            return;
        named_ = ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1) == 0;
    }
    ~RuntimeDirForStart()
    {
        if (named_)
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeDirForStart(const RuntimeDirForStart&) = delete;
    RuntimeDirForStart& operator=(const RuntimeDirForStart&) = delete;

private:
    bool named_ = false;
};
} // namespace

QtBackend::QtBackend()
{
    // The glib dispatcher reports "about to block" on every pass; the plain one only
    // when the queue has run empty, which is the idle moment.
    setenv("QT_NO_GLIB", "1", 1);
    if (QApplication* existing = qobject_cast<QApplication*>(QCoreApplication::instance()); !existing) {
        RuntimeDirForStart runtimeDir;
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    InstallQtAccessibleFactory();
    timers_ = std::make_unique<QtTimerService>();
    {
        QMenuBar probe;
        probe.setNativeMenuBar(false);
        probe.addMenu("&File");
        menuBarHeight_ = probe.sizeHint().height();
    }
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [this] {
        if (inIdle_ || !Application || AwaitingFirstPaint())
            return;
        inIdle_ = true;
        Application->Idle();
        inIdle_ = false;
    });
    instance = this;
}

QtBackend::~QtBackend()
{
    if (instance == this)
        instance = nullptr;
    timers_.reset();
    // The backend lives until the program's statics are destroyed, when Qt's own
    // (input devices made on first use) may be gone already: deleting the Qt
    // application then would crash. The process is ending; leave it to the system.
    (void)app_.release();
}

QtBackend* QtBackend::Instance() { return instance; }

namespace {
// How long the idle moment waits for a shown window's first paint (a window the window
// system never exposes, such as a minimised one, must not hold it back for good).
constexpr int kFirstPaintWaitMs = 250;

// Notes the first paint of a widget the backend waits for.
class QtFirstPaintWatch : public QObject {
public:
    explicit QtFirstPaintWatch(std::function<void(QObject*)> painted) : painted_(std::move(painted)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted_(watched);
        return false;
    }

private:
    std::function<void(QObject*)> painted_;
};
} // namespace

void QtBackend::AwaitFirstPaint(QWidget* widget)
{
    if (!firstPaintWatch_)
        firstPaintWatch_ = std::make_unique<QtFirstPaintWatch>([this](QObject* painted) {
            painted->removeEventFilter(firstPaintWatch_.get());
            std::erase_if(awaitingPaint_, [painted](const QPointer<QWidget>& w) { return !w || w == painted; });
        });
    widget->installEventFilter(firstPaintWatch_.get());
    awaitingPaint_.push_back(widget);
    QPointer<QWidget> guard = widget;
    QTimer::singleShot(kFirstPaintWaitMs, QCoreApplication::instance(), [this, guard] {
        std::erase_if(awaitingPaint_, [&guard](const QPointer<QWidget>& w) { return !w || w == guard; });
    });
}

bool QtBackend::AwaitingFirstPaint()
{
    std::erase_if(awaitingPaint_, [](const QPointer<QWidget>& w) { return !w || !w->isVisible(); });
    return !awaitingPaint_.empty();
}

std::unique_ptr<TWindowHandle> QtBackend::CreateWindowHandle(TWinControl* control)
{
    switch (control->WidgetKind()) {
    case wkForm: return std::make_unique<QtFormHandle>(static_cast<TCustomForm*>(control));
    case wkButton: return std::make_unique<QtButtonHandle>(static_cast<TButton*>(control));
    case wkCheckBox: return std::make_unique<QtCheckBoxHandle>(static_cast<TCheckBox*>(control));
    case wkComboBox: return std::make_unique<QtComboBoxHandle>(static_cast<TComboBox*>(control));
    case wkGroupBox: return std::make_unique<QtGroupBoxHandle>(static_cast<TGroupBox*>(control));
    case wkListBox: return std::make_unique<QtListBoxHandle>(static_cast<TListBox*>(control));
    case wkMemo: return std::make_unique<QtMemoHandle>(static_cast<TMemo*>(control));
    case wkRichEdit: return std::make_unique<QtRichEditHandle>(static_cast<TRichEdit*>(control));
    case wkStatusBar: return std::make_unique<QtStatusBarHandle>(static_cast<TStatusBar*>(control));
    default: return std::make_unique<QtPaintedHandle>(control);
    }
}

void QtBackend::Run() { QApplication::exec(); }

void QtBackend::Quit() { QCoreApplication::exit(0); }

void QtBackend::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtBackend::Post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [fn = std::move(fn)] { Guarded(nullptr, fn); }, Qt::QueuedConnection);
}

TScreenMetrics QtBackend::ScreenMetrics()
{
    TScreenMetrics m;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect g = s->geometry();
        QRect a = s->availableGeometry();
        m.Width = g.width();
        m.Height = g.height();
        m.PixelsPerInch = static_cast<int>(s->logicalDotsPerInch() + 0.5); // NOLINT(bugprone-incorrect-roundings): > 0
        m.WorkArea = Bounds(a.x(), a.y(), a.width(), a.height());
    }
    return m;
}

TPoint QtBackend::CursorPos()
{
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

TFrameMetrics QtBackend::FrameMetrics(TFormBorderStyle style, bool maximized)
{
    auto it = frames_.find({style, maximized});
    return it == frames_.end() ? TBackend::FrameMetrics(style, maximized) : it->second;
}

bool QtBackend::FrameKnown(TFormBorderStyle style, bool maximized) const
{
    return frames_.count({style, maximized}) != 0;
}

void QtBackend::LearnFrame(TFormBorderStyle style, bool maximized, const QRect& frame, const QRect& client)
{
    TFrameMetrics m{client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom()};
    if (m.Left < 0 || m.Top < 0 || m.Right < 0 || m.Bottom < 0)
        return;
    // No frame at all means no window manager: the classic frame stays in force.
    if (m.Left == 0 && m.Top == 0 && m.Right == 0 && m.Bottom == 0)
        return;
    frames_[{style, maximized}] = m;
}

int QtBackend::ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    QMessageBox box;
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(text));
    // A topmost box must come up above the program's own stay-on-top windows, or it opens
    // hidden behind them while it blocks the program.
    if (flags & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice {
        const char* text;
        QMessageBox::ButtonRole role;
        int id;
    };
    std::vector<Choice> choices;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        choices = {{"OK", QMessageBox::AcceptRole, IDOK}, {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        choices = {{"&Abort", QMessageBox::RejectRole, IDABORT},
                   {"&Retry", QMessageBox::AcceptRole, IDRETRY},
                   {"&Ignore", QMessageBox::DestructiveRole, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        choices = {{"&Yes", QMessageBox::YesRole, IDYES},
                   {"&No", QMessageBox::NoRole, IDNO},
                   {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
        break;
    case MB_YESNO: choices = {{"&Yes", QMessageBox::YesRole, IDYES}, {"&No", QMessageBox::NoRole, IDNO}}; break;
    case MB_RETRYCANCEL:
        choices = {{"&Retry", QMessageBox::AcceptRole, IDRETRY}, {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
        break;
    default: choices = {{"OK", QMessageBox::AcceptRole, IDOK}}; break;
    }
    std::vector<QPushButton*> buttons;
    buttons.reserve(choices.size());
    for (const Choice& c : choices)
        buttons.push_back(box.addButton(c.text, c.role));
    std::size_t def = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def]);
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return choices[i].id;
    // Closed without a button: the classic box answers Cancel where there is one.
    for (const Choice& c : choices)
        if (c.id == IDCANCEL || c.id == IDNO)
            return c.id;
    return choices.front().id;
}

TTimerService& QtBackend::Timers() { return *timers_; }

namespace {
int QtTextFlags(unsigned format)
{
    int flags = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    else if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic; // "&x" marks the access key, "&&" is an ampersand
    return flags;
}
} // namespace

TPoint QtBackend::MeasureText(const TFont& font, const std::string& text, int width, unsigned format)
{
    const QFontMetrics metrics(ToQFont(font));
    const int wrapWidth = (format & DT_WORDBREAK) && width > 0 ? width : 1 << 20;
    const QRect r = metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), QtTextFlags(format), ToQString(text));
    return {r.width(), std::max(r.height(), text.empty() ? metrics.height() : 0)};
}

void QtBackend::PaintText(const TSurface& surface, const TRect& clip, const TRect& rect, const TFont& font,
                          const std::string& text, unsigned format)
{
    const TRect area = IntersectRect(IntersectRect(clip, rect), Rect(0, 0, surface.Width, surface.Height));
    if (area.IsEmpty() || text.empty())
        return;
    QImage image(surface.Bits, surface.Width, surface.Height, surface.Stride, QImage::Format_RGB32);
    {
        // The rectangles are in the surface's pixels; the font is sized in canvas units, so
        // a scaled surface gets the text drawn at its own resolution.
        const qreal s = surface.Scale;
        image.setDevicePixelRatio(s);
        QPainter painter(&image);
        if (s == 1.0)
            painter.setClipRect(QRect(area.Left, area.Top, area.Width(), area.Height()));
        else
            painter.setClipRect(QRectF(area.Left / s, area.Top / s, area.Width() / s, area.Height() / s));
        painter.setFont(ToQFont(font));
        const std::uint32_t rgb = ColorToRGB(font.Color());
        painter.setPen(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
        if (s == 1.0)
            painter.drawText(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), QtTextFlags(format),
                             ToQString(text));
        else
            painter.drawText(QRectF(rect.Left / s, rect.Top / s, rect.Width() / s, rect.Height() / s),
                             QtTextFlags(format), ToQString(text));
    }
    // Qt's RGB image writes 0xFF into the fourth byte; the model's surfaces keep it 0.
    for (int y = area.Top; y < area.Bottom; ++y) {
        std::uint8_t* row = surface.Bits + y * surface.Stride;
        for (int x = area.Left; x < area.Right; ++x)
            row[x * 4 + 3] = 0;
    }
}

namespace {
// Linking this library (an object library, so nothing is dropped) is what makes the
// programs' windows Qt widgets.
const bool registered =
    RegisterScreenBackend([]() -> std::unique_ptr<TBackend> { return std::make_unique<QtBackend>(); });
} // namespace
