// The settings program as it starts, reporting on standard output when its first
// complete frame is on screen: the window shown, the photograph and the ring painted,
// and the message queue run empty.
#include "settings/template.h"

#include "SetupCtrls/BoardHighlight.h"
#include "framework/Application.h"

#include <cstdio>

namespace {
struct FrameWatch : TObject {
    void Idle(TObject*, bool&)
    {
        if (MainForm && MainForm->ConnectorHighlight && MainForm->ConnectorHighlight->GlyphsReady()) {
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
    FrameWatch watch;
    Application->CreateForm(MainForm);
    // The program's own idle use comes later; this watch stands beside it.
    Application->OnIdle = TIdleEvent(&watch, &FrameWatch::Idle);
    Application->Run();
    delete Application;
    return 0;
}
