// The layout reader on hostile text: the syntax, the canonical writer, and reading a
// whole window (classes, properties, references, handlers, picture data) on the model's
// headless defaults. A layout may fail only with ELayoutError; anything else escaping,
// a tree the writer cannot reproduce, or a crash is a finding.
#include "SetupCtrls/SetupCtrlsClasses.h"

#include "framework/classes/Exception.h"
#include "framework/forms/Application.h"
#include "framework/forms/Form.h"
#include "framework/layout/LayoutParser.h"
#include "framework/layout/LayoutReader.h"
#include "framework/layout/LayoutWriter.h"
#include "framework/testing/ManualClock.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The window classes of the project's layouts, so every seed is read past its first
// line. The class name is the one the layout asks for; the handlers do nothing.
class TFuzzForm final : public TForm {
public:
    TFuzzForm(TComponent* owner, const char* className) : TForm(owner), className_(className) {}
    const char* ClassName() const override { return className_; }

    void Notify(TObject*) {}
    void Close(TObject*, TCloseAction&) {}

private:
    const char* className_;
};

constexpr const char* kWindowClasses[] = {"TMainForm", "TTestForm", "TBoardTestForm", "TFieldForm"};
constexpr const char* kNotifyHandlers[] = {"FormCreate",
                                           "Exit2Click",
                                           "Howtousethisprogram1Click",
                                           "TechnicalSupport1Click",
                                           "GoButtonClick",
                                           "ReadTimeTimer",
                                           "ExitClick",
                                           "GaugeClick",
                                           "TimerTick"};

TManualClock* Clock = nullptr;
TApplication* App = nullptr;

const char* WindowClassFor(const TLayoutObject& tree)
{
    for (const char* name : kWindowClasses)
        if (tree.ClassName == name)
            return name;
    return kWindowClasses[0];
}

[[noreturn]] void Finding(const char* what)
{
    std::fprintf(stderr, "layout fuzzer: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterSetupCtrlsClasses();
    for (const char* name : kWindowClasses) {
        auto builder = RegisterRootClass<TFuzzForm>(name, "TForm");
        for (const char* handler : kNotifyHandlers)
            builder.Method(handler, &TFuzzForm::Notify);
        builder.Method("FormClose", &TFuzzForm::Close);
    }
    Clock = new TManualClock;
    App = new TApplication(nullptr);
    App->Initialize(); // no screen backend is linked: the model's headless defaults
    App->SetTimerService(Clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TLayoutObject tree;
    try {
        tree = ParseLayout(text, "fuzz.lyt");
    } catch (const ELayoutError&) {
        return 0;
    }

    // Whatever parses, the writer reproduces.
    if (ParseLayout(WriteLayout(tree), "written.lyt") != tree)
        Finding("the written layout reads back differently");

    auto* form = new TFuzzForm(App, WindowClassFor(tree));
    try {
        ReadLayout(form, text, "fuzz.lyt");
        Clock->Advance(1000); // timers the layout enabled tick on their handlers
    } catch (const ELayoutError&) {
    }
    delete form;
    return 0;
}
