// The settings program as it starts, reporting on standard output when its first
// complete frame is on screen: the photograph painted on the window at its centred
// place, the ring's pictures built, and the message queue run empty.
#include "settings/template.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "framework/forms/Application.h"
#include "framework/qt/QtHandle.h"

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

// Notes the screen paints of the board image's window that find it centred.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && MainForm && MainForm->BoardImage1 && MainForm->BoardImage1->Handle() &&
            target == static_cast<QtHandle*>(MainForm->BoardImage1->Handle())->Widget() && BoardCentred())
            painted = true;
        return false;
    }
};

struct FrameWatch : TObject {
    PaintWatch* paints = nullptr;
    void Idle(TObject*, bool&)
    {
        if (paints->painted && MainForm->ConnectorHighlight->GlyphsReady()) {
            std::printf("frame\n");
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
    // The program's own idle use comes later; this watch stands beside it.
    Application->OnIdle = TIdleEvent(&watch, &FrameWatch::Idle);
    Application->Run();
    QCoreApplication::instance()->removeEventFilter(&paints);
    delete Application;
    return 0;
}
