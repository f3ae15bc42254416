// Reading a stored layout into a window: classes, properties, fix-ups, fields, OnCreate.
#include "framework/classes/Strings.h"
#include "framework/controls/GraphicControl.h"
#include "framework/extctrls/CustomPanel.h"
#include "framework/extctrls/Timer.h"
#include "framework/forms/Application.h"
#include "framework/forms/Form.h"
#include "framework/graphics/Font.h"
#include "framework/layout/LayoutReader.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/Memo.h"
#include "framework/testing/ManualClock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A light-weight control of the test's own, with a reference to another control.
class TTestGauge : public TGraphicControl {
public:
    T_CLASS_NAME(TTestGauge)
    using TGraphicControl::TGraphicControl;

    int Level = 0;
    // A reference, not owned. The layout names the control, and the reader fills this in once that
    // name can be resolved.
    TWinControl* Buddy = nullptr;
    bool BuddyKnownWhenLoaded = false;
    bool FailWhenLoaded = false;

    // Notes whether the reference was already there when loading ended, which shows that fix-ups
    // run before Loaded. The deliberate failure comes before the inherited call, so that call is
    // skipped.
    void Loaded() override
    {
        BuddyKnownWhenLoaded = Buddy != nullptr;
        if (FailWhenLoaded)
            throw EInvalidOperation("the gauge cannot load");
        TGraphicControl::Loaded();
    }
};

class TTestForm : public TForm {
public:
    T_CLASS_NAME(TTestForm)
    using TForm::TForm;

    // These five are null until the reader stores the component of the same name in them. The
    // components have owners of their own; the fields only point at them.
    TCustomPanel* Panel1 = nullptr;
    TTestGauge* Gauge = nullptr;
    TMemo* Notes = nullptr;
    TTimer* Timer1 = nullptr;
    TMenuItem* FileExit = nullptr;

    bool Created = false;
    int Exits = 0;
    int Ticks = 0;

    // Checks the state of the window from inside the handler, since only there can it be seen that
    // loading was finished when OnCreate ran.
    void FormCreate(TObject* Sender)
    {
        // Set before any check, because a failing ASSERT leaves the handler early and the test
        // must still see that it was called.
        Created = true;
        EXPECT_EQ(Sender, this);
        // Everything is loaded and wired by now.
        EXPECT_FALSE(IsLoading());
        for (int i = 0; i < ComponentCount(); ++i)
            EXPECT_FALSE(Components(i)->IsLoading()) << Components(i)->Name();
        ASSERT_NE(Panel1, nullptr);
        ASSERT_NE(Gauge, nullptr);
        EXPECT_EQ(Gauge->Parent(), Panel1);
        EXPECT_EQ(Gauge->Buddy, Notes);
        EXPECT_EQ(Menu(), FindComponent("MainMenu1"));
        EXPECT_EQ(ActiveControl(), Notes);
        ASSERT_NE(Timer1, nullptr);
        EXPECT_TRUE(Timer1->Running());
    }
    // Empty, as the test only compares the bound method. Its second parameter is what sets it
    // apart from FormCreate, which a layout may not assign to OnClose.
    void FormClose(TObject*, TCloseAction&) {}
    void GaugeClick(TObject*) {}
    void ExitClick(TObject*) { ++Exits; }
    void TimerTick(TObject*) { ++Ticks; }
};

// A window class with a field that a layout may fail to fill.
class TFieldForm : public TForm {
public:
    T_CLASS_NAME(TFieldForm)
    using TForm::TForm;
    TCustomPanel* Panel1 = nullptr;
};

// A window with no fields that counts its alignment passes.
class TAlignForm : public TForm {
public:
    T_CLASS_NAME(TAlignForm)
    using TForm::TForm;
    int AlignPasses = 0;

protected:
    // Counts the pass and then does the normal work, so the geometry stays that of a plain form.
    void AlignControls(TControl* control, TRect& rect) override
    {
        ++AlignPasses;
        TForm::AlignControls(control, rect);
    }
};

// A window that reads its layout in its constructor, as the programs' main windows do.
class TSelfReadingForm;
TSelfReadingForm* SelfReadingForm = nullptr; // the program's reference to it
class TSelfReadingForm : public TForm {
public:
    T_CLASS_NAME(TSelfReadingForm)
    explicit TSelfReadingForm(TComponent* owner) : TForm(owner)
    {
        // The layout names a handler for OnCreate while the constructor is still running. The call
        // has to wait until the object is complete and the program's pointer is set.
        ReadLayout(this, "object SelfReadingForm: TSelfReadingForm\n  OnCreate = FormCreate\nend\n", "self.lyt");
    }
    bool ReferenceSetAtCreate = false;
    bool MainFormSetAtCreate = false;
    int Creates = 0;
    // Records what a handler can rely on at this point; the test reads the flags once CreateForm
    // has returned.
    void FormCreate(TObject*)
    {
        ++Creates;
        ReferenceSetAtCreate = SelfReadingForm == this;
        MainFormSetAtCreate = Application->MainForm() == this;
    }
};

void RegisterTestClasses()
{
    // SetUp calls this for every test, but a static local is initialised only once in a process,
    // so the classes are registered a single time.
    static const bool registered = [] {
        // Only the gauge's own properties are listed. The setters are small functions because the
        // members are plain fields.
        RegisterComponentClass<TTestGauge>("TTestGauge", "TControl")
            .Int("Level", [](TTestGauge* g, int v) { g->Level = v; })
            .Ref<TWinControl>("Buddy", [](TTestGauge* g, TWinControl* w) { g->Buddy = w; })
            .Bool("FailWhenLoaded", [](TTestGauge* g, bool v) { g->FailWhenLoaded = v; });
        RegisterRootClass<TAlignForm>("TAlignForm", "TForm");
        // Lists just what the class adds. Properties the layouts use, such as Left, Menu or
        // ActiveControl, come from the TForm it is registered under. A field's name here must
        // equal the component's name in the layout.
        RegisterRootClass<TTestForm>("TTestForm", "TForm")
            .Method("FormCreate", &TTestForm::FormCreate)
            .Method("FormClose", &TTestForm::FormClose)
            .Method("GaugeClick", &TTestForm::GaugeClick)
            .Method("ExitClick", &TTestForm::ExitClick)
            .Method("TimerTick", &TTestForm::TimerTick)
            .Field("Panel1", &TTestForm::Panel1)
            .Field("Gauge", &TTestForm::Gauge)
            .Field("Notes", &TTestForm::Notes)
            .Field("Timer1", &TTestForm::Timer1)
            .Field("FileExit", &TTestForm::FileExit);
        // Registering the field makes it a demand: a layout for this class without a fitting
        // Panel1 is refused.
        RegisterRootClass<TFieldForm>("TFieldForm", "TForm").Field("Panel1", &TFieldForm::Panel1);
        RegisterRootClass<TSelfReadingForm>("TSelfReadingForm", "TForm")
            .Method("FormCreate", &TSelfReadingForm::FormCreate);
        return true;
    }();
    (void)registered;
}

// Reads in binary mode so that line ends reach the reader unchanged. The check is an EXPECT
// because an ASSERT cannot be used in a function that returns a value; a missing file is reported
// and the read goes on with no text.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(FRAMEWORK_LAYOUT_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class FrameworkLayoutReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        App = std::make_unique<TApplication>(nullptr);
        // Timers made under this application run on the manual clock, so a test moves time itself
        // and never waits.
        App->SetTimerService(&Clock);
    }

    // Declared before App so that it is destroyed after it; the application holds a pointer to the
    // clock.
    TManualClock Clock;
    std::unique_ptr<TApplication> App;
};

TEST_F(FrameworkLayoutReader, readsAWholeWindowAndRunsOnCreateLast)
{
    auto* form = new TTestForm(App.get());
    ReadLayout(form, ReadFixture("reader_form.lyt"), "reader_form.lyt");
    ASSERT_FALSE(form->Created) << "OnCreate waits until the form is whole";
    // The form was made with plain new, so the step that runs OnCreate is called by hand here.
    form->AfterConstruction();
    ASSERT_TRUE(form->Created);

    EXPECT_EQ(form->Name(), "ReaderForm");
    EXPECT_EQ(form->BoundsRect(), Bounds(120, 80, 400, 300));
    EXPECT_EQ(form->Caption(), "Reader & test");
    EXPECT_EQ(form->Font()->Name(), "Tahoma");
    EXPECT_EQ(form->Font()->Height(), -13);
    EXPECT_EQ(form->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_FALSE(form->Visible());

    // Children: classes, parents, properties; fonts follow the parent they were put on.
    ASSERT_EQ(form->ControlCount(), 1);
    EXPECT_EQ(form->Controls(0), form->Panel1);
    EXPECT_EQ(form->Panel1->Color(), static_cast<TColor>(0x00C08040));
    EXPECT_EQ(form->Panel1->BevelOuter(), bvLowered);
    EXPECT_EQ(form->Panel1->Anchors(), (TAnchors{akLeft, akTop, akRight}));
    EXPECT_EQ(form->Gauge->Level, 7);
    // The gauge saw its reference when Loaded ran, although the layout had only given a name for
    // it.
    EXPECT_TRUE(form->Gauge->BuddyKnownWhenLoaded);
    EXPECT_EQ(form->Notes->Parent(), form->Panel1);
    EXPECT_EQ(form->Notes->Font()->Name(), "Tahoma");
    ASSERT_EQ(form->Notes->Lines()->Count(), 2);
    EXPECT_EQ(form->Notes->Lines()->Strings(1), "second line");

    // The menu tree.
    TMenuItem* items = form->Menu()->Items();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Items(0)->Caption(), "&File");
    ASSERT_EQ(items->Items(0)->Count(), 1);
    EXPECT_EQ(items->Items(0)->Items(0), form->FileExit);
    EXPECT_EQ(form->FileExit->Caption(), "E&xit");
    EXPECT_FALSE(items->Items(1)->Enabled());

    // Handlers are the form's methods, comparable as such.
    EXPECT_TRUE(form->Gauge->OnClick == TNotifyEvent(form, &TTestForm::GaugeClick));
    // Two events are equal when both object and method match, so this also proves that the handler
    // was bound to this very form.
    EXPECT_TRUE(form->OnClose == TCloseEvent(form, &TTestForm::FormClose));
    form->FileExit->Click();
    EXPECT_EQ(form->Exits, 1);
    EXPECT_EQ(form->Timer1->Interval(), 250u);
    Clock.Advance(500);
    // At an interval of 250, advancing by 500 gives two ticks.
    EXPECT_EQ(form->Ticks, 2);

    // Anchors were taken from the loaded geometry.
    form->SetWidth(500);
    // The window grows by 100 from its loaded width of 400, and the panel, anchored at both sides,
    // must grow by the same amount.
    EXPECT_EQ(form->Panel1->Width(), 484);
}

struct BadLayout {
    const char* what;
    const char* text;
    // The line the error must name, counted from 1 within the text.
    int line;
    const char* name; // what the message must name
};

// Each row holds one mistake in an otherwise valid layout. In the second row, for example, Colour
// stands on the fourth line. T1 and t1 clash because names are compared without regard to case,
// and 4294967296 is 2 to the power of 32, which would become 0 if it were cut to 32 bits.
const BadLayout kBadLayouts[] = {
    {"unknown class", "object F: TTestForm\n  object Thing: TNoSuchThing\n  end\nend\n", 2, "TNoSuchThing"},
    {"unknown property",
     "object F: TTestForm\n  object P: TCustomPanel\n    Left = 1\n    Colour = clRed\n  end\nend\n", 4, "Colour"},
    {"wrong value kind", "object F: TTestForm\n  Left = 1\n  Width = 'wide'\nend\n", 3, "Width"},
    {"unknown set element", "object F: TTestForm\n  Anchors = [akLeft, akNowhere]\nend\n", 2, "akNowhere"},
    {"unknown reference", "object F: TTestForm\n  ActiveControl = Ghost\nend\n", 2, "Ghost"},
    {"reference of the wrong class", "object F: TTestForm\n  Menu = Timer1\n  object Timer1: TTimer\n  end\nend\n", 2,
     "Timer1"},
    {"unknown handler", "object F: TTestForm\n  Left = 1\n  OnCreate = NoSuchMethod\nend\n", 3, "NoSuchMethod"},
    {"handler of the wrong type", "object F: TTestForm\n  OnClose = FormCreate\nend\n", 2, "FormCreate"},
    {"duplicate name", "object F: TTestForm\n  object T1: TTimer\n  end\n  object t1: TTimer\n  end\nend\n", 4, "t1"},
    {"layout for another class", "object F: TOtherForm\nend\n", 1, "TOtherForm"},
    {"syntax error", "object F: TTestForm\n  Left = 1\n  Width = = 3\nend\n", 3, "="},
    {"integer beyond int", "object F: TTestForm\n  Left = 4294967296\nend\n", 2, "Left"},
    // A reference that resolves but that its setter refuses: the form cannot be its own
    // active control (the fix-up runs after the tree is read, at the line that named it).
    {"reference the setter refuses", "object F: TTestForm\n  Left = 1\n  ActiveControl = F\nend\n", 3, "ActiveControl"},
    // Found by fuzzing: read as unsigned, -6 asked the clock for a 4294967290 ms timer.
    {"negative timer interval",
     "object F: TTestForm\n  object Timer1: TTimer\n    Interval = -6\n    OnTimer = TimerTick\n  end\nend\n", 3,
     "Interval"},
};

TEST_F(FrameworkLayoutReader, createFormRunsOnCreateOnceTheReferenceIsSet)
{
    App->CreateForm(SelfReadingForm);
    ASSERT_NE(SelfReadingForm, nullptr);
    // Exactly one call: reading the layout in the constructor must not add one of its own.
    EXPECT_EQ(SelfReadingForm->Creates, 1);
    EXPECT_TRUE(SelfReadingForm->ReferenceSetAtCreate) << "OnCreate runs after the constructor";
    // As on the classic platform, the first form becomes the main form only afterwards.
    EXPECT_FALSE(SelfReadingForm->MainFormSetAtCreate);
    EXPECT_EQ(App->MainForm(), SelfReadingForm);
    // The application still owns the form; this only keeps the global from pointing at it after
    // the application is gone.
    SelfReadingForm = nullptr;
}

TEST_F(FrameworkLayoutReader, errorsNameFileLineAndWhatIsWrong)
{
    for (const BadLayout& bad : kBadLayouts) {
        SCOPED_TRACE(bad.what);
        auto* form = new TTestForm(App.get());
        // Stays as it is if nothing is thrown, and then fails the prefix check below with a
        // readable text.
        std::string message = "(no error)";
        try {
            ReadLayout(form, bad.text, "bad.lyt");
        } catch (const ELayoutError& e) {
            message = e.what();
        }
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the message begins with the file and line, such as "bad.lyt:4: ".
        EXPECT_EQ(message.rfind("bad.lyt:" + std::to_string(bad.line) + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(bad.name), std::string::npos) << message;
        // A window that was only partly read must not have its handler run.
        EXPECT_FALSE(form->Created);
        // Frees the form right away instead of leaving it to the application, so destroying a
        // partly read window is exercised for every row.
        delete form;
    }
}

TEST_F(FrameworkLayoutReader, fieldWithoutItsComponentIsAnError)
{
    auto* form = new TFieldForm(App.get());
    std::string message = "(no error)";
    try {
        ReadLayout(form, "object F: TFieldForm\n  object Panel2: TCustomPanel\n  end\nend\n", "fields.lyt");
    } catch (const ELayoutError& e) {
        message = e.what();
    }
    EXPECT_EQ(message.rfind("fields.lyt:1: ", 0), 0u) << message;
    EXPECT_NE(message.find("Panel1"), std::string::npos) << message;

    // A component of that name but of another class does not fit the field either.
    auto* other = new TFieldForm(App.get());
    EXPECT_THROW(ReadLayout(other, "object G: TFieldForm\n  object Panel1: TTimer\n  end\nend\n", "fields.lyt"),
                 ELayoutError);
    // The field must stay null; a timer stored in a panel pointer would be of the wrong type.
    EXPECT_EQ(other->Panel1, nullptr);
}

TEST_F(FrameworkLayoutReader, anErrorOfLoadedIsALayoutErrorAtItsObject)
{
    // This class has no registered fields or handlers, so the gauge's own failure is the only
    // error that can come up.
    auto* form = new TAlignForm(App.get());
    std::string message = "(no error)";
    try {
        ReadLayout(form, "object F: TAlignForm\n  object G: TTestGauge\n    FailWhenLoaded = True\n  end\nend\n",
                   "loaded.lyt");
    } catch (const ELayoutError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "loaded.lyt:2: the gauge cannot load");
    delete form;
}

// Many aligned children: while the layout loads each one's Loaded asks for alignment;
// the form aligns once, at the end, to the same geometry as aligning at every request.
TEST_F(FrameworkLayoutReader, aLayoutOfAThousandAlignedChildrenAlignsOnce)
{
    constexpr int count = 1000;
    // Stored in the reverse order of their positions: alignment stacks by position.
    auto top = [](int i) { return (count - 1 - i) * 30; };
    // The form is 30000 high while the buttons need 1000 * 25 = 25000, which leaves room for the
    // client panel under them.
    std::string text = "object F: TAlignForm\n  Left = 0\n  Top = 0\n  Width = 300\n  Height = 30000\n";
    // The first button asks for 999 * 30 = 29970 and the last for 0, so the order of reading is
    // the exact reverse of the order on the screen.
    for (int i = 0; i < count; ++i)
        text += "  object B" + std::to_string(i) + ": TButton\n    Top = " + std::to_string(top(i)) +
                "\n    Width = 40\n    Height = 25\n    Align = alTop\n  end\n";
    text += "  object P: TCustomPanel\n    Align = alClient\n    object L: TButton\n      Width = 50\n"
            "      Align = alLeft\n    end\n  end\nend\n";
    auto* form = new TAlignForm(App.get());
    ReadLayout(form, text, "aligned.lyt");
    // Anything above 1 means that some child's request was served while the layout was still being
    // read.
    EXPECT_EQ(form->AlignPasses, 1);

    const TRect client = form->ClientRect();
    ASSERT_EQ(form->ControlCount(), count + 1);
    // Dividing by 30 gives the button's slot, and slots are 25 apart once the gaps are closed.
    // Button 0 is in slot 999 and ends up at 24975, button 999 at 0.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(form->Controls(i)->BoundsRect(), Bounds(0, top(i) / 30 * 25, client.Width(), 25)) << i;
    // The panel was read after all the buttons, so it is the last child.
    auto* panel = static_cast<TWinControl*>(form->Controls(count));
    // It starts where the buttons end, at 25000, and takes the rest of the client area.
    EXPECT_EQ(panel->BoundsRect(), Rect(0, count * 25, client.Width(), client.Height()));
    // Inside the panel's bevel of one pixel.
    EXPECT_EQ(panel->Controls(0)->BoundsRect(), Bounds(1, 1, 50, panel->Height() - 2));

    // Settled: aligning again moves nothing.
    std::vector<TRect> before;
    // Runs up to and including count, so that the panel is compared as well as the buttons.
    for (int i = 0; i <= count; ++i)
        before.push_back(form->Controls(i)->BoundsRect());
    form->Realign();
    // One explicit request is exactly one more pass, so alignment is no longer held back after
    // loading.
    EXPECT_EQ(form->AlignPasses, 2);
    for (int i = 0; i <= count; ++i)
        ASSERT_EQ(form->Controls(i)->BoundsRect(), before[static_cast<std::size_t>(i)]) << i;
}

} // namespace
