// The settings program as it starts, reporting on standard output when its first
// complete frame is on screen ("frame": the photograph painted on the window at its
// centred place, the ring's pictures built, and the message queue run empty), then when
// the help window that opens by itself has been painted ("help").
#include "tests/support/SetupCtrlsTesting.h"

#include "settings/template.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "framework/forms/Application.h"
#include "framework/qt/QtHandle.h"
#include "framework/stdctrls/RichEdit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>

namespace {

bool BoardCentred()
{
    TBoardImage* board = MainForm->BoardImage1;
    return board->Left() == (MainForm->Width() - board->Width()) / 2 &&
           board->Top() == (MainForm->Height() - board->Height()) / 2;
}

bool IsWidgetOf(QObject* target, TWinControl* control)
{
    return control && control->Handle() && target == static_cast<QtHandle*>(control->Handle())->Widget();
}

// Notes the screen paints of the board image's window that find it centred, and those
// of the help window's rich text.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool helpPainted = false;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !MainForm)
            return false;
        if (IsWidgetOf(target, MainForm->BoardImage1) && BoardCentred())
            painted = true;
        if (THelpForm* help = MainForm->SetSup->HelpForm();
            help && help->Visible() && target->parent() && IsWidgetOf(target->parent(), help->HelpRich))
            helpPainted = true;
        return false;
    }
};

// Stands beside the program's own idle handler (the supporter's build), which it calls
// first at every idle moment while the program has one.
struct FrameWatch : TObject {
    PaintWatch* paints = nullptr;
    TIdleEvent program;
    bool frameReported = false;
    void Idle(TObject* sender, bool& done)
    {
        if (program) {
            TIdleEvent handler = program;
            handler(sender, done);
            program = Application->OnIdle == TIdleEvent(this, &FrameWatch::Idle) ? program : Application->OnIdle;
            Application->OnIdle = TIdleEvent(this, &FrameWatch::Idle);
        }
        if (!frameReported && paints->painted && TBoardHighlightTesting::GlyphsReady(MainForm->ConnectorHighlight)) {
            frameReported = true;
            std::printf("frame\n");
            std::fflush(stdout);
        }
        if (frameReported && paints->helpPainted) {
            std::printf("help\n");
            std::fflush(stdout);
            Application->Terminate();
        }
    }
};

} // namespace

int main()
{
    Application = new TApplication(nullptr);
    Application->Initialize();
    PaintWatch paints;
    QCoreApplication::instance()->installEventFilter(&paints);
    FrameWatch watch;
    watch.paints = &paints;
    Application->CreateForm(MainForm);
    watch.program = Application->OnIdle;
    Application->OnIdle = TIdleEvent(&watch, &FrameWatch::Idle);
    Application->Run();
    QCoreApplication::instance()->removeEventFilter(&paints);
    delete Application;
    return 0;
}
