// The rich-text box in the model: Lines over its paragraphs, loading RTF from a stream,
// and its place in stored layouts.
#include "tests/support/HelpDocumentRtf.h"

#include "framework/classes/Exception.h"
#include "framework/classes/StringStream.h"
#include "framework/classes/Strings.h"
#include "framework/forms/Application.h"
#include "framework/forms/Form.h"
#include "framework/graphics/Font.h"
#include "framework/layout/LayoutReader.h"
#include "framework/stdctrls/RichEdit.h"
#include "framework/stdctrls/RtfReader.h"
#include "framework/testing/ManualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const TRichEdit& edit)
{
    std::vector<std::string> out;
    for (int i = 0; i < edit.Lines()->Count(); ++i)
        out.push_back(edit.Lines()->Strings(i));
    return out;
}

class TRichForm : public TForm {
public:
    T_CLASS_NAME(TRichForm)
    using TForm::TForm;
    TRichEdit* Help = nullptr;
};

class RichEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        App = std::make_unique<TApplication>(nullptr);
        App->SetTimerService(&Clock);
        edit = new TRichEdit(App.get());
    }

    TManualClock Clock;
    std::unique_ptr<TApplication> App;
    TRichEdit* edit = nullptr;
};

TEST_F(RichEdit, helpDocumentLoadsFromAStreamAsParagraphs)
{
    int changes = 0;
    edit->Lines()->OnChange = TNotifyEvent::FromFunction([&](TObject*) { ++changes; });
    const std::string rtf = HelpDocumentRtf({});
    TStringStream stream(rtf);
    edit->Lines()->LoadFromStream(&stream);

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Document(), ReadRtf(rtf));
    ASSERT_EQ(edit->Lines()->Count(), 12);
    EXPECT_EQ(edit->Lines()->Strings(0), "Talvo PCIe-KRT-24 Settings Program");
    EXPECT_EQ(edit->Lines()->Strings(1), "");
    EXPECT_EQ(edit->Lines()->Strings(4), "Yellow circles provide information on configuring jumpers and switches.");

    // From the stream's position on, as every stream load reads.
    TStringStream prefixed("junk" + rtf);
    prefixed.SetPosition(4);
    edit->Lines()->Clear();
    edit->Lines()->LoadFromStream(&prefixed);
    EXPECT_EQ(edit->Document(), ReadRtf(rtf));
}

TEST_F(RichEdit, brokenRtfRaisesAndTheBoxKeepsWhatItShowed)
{
    TStringStream good(HelpDocumentRtf({}));
    edit->Lines()->LoadFromStream(&good);
    const TRichDocument before = edit->Document();
    int changes = 0;
    edit->Lines()->OnChange = TNotifyEvent::FromFunction([&](TObject*) { ++changes; });

    TStringStream broken(R"({\rtf1 fine so far}} but not here)");
    EXPECT_THROW(edit->Lines()->LoadFromStream(&broken), ERtfError);
    EXPECT_EQ(edit->Document(), before);
    EXPECT_EQ(changes, 0);
}

TEST_F(RichEdit, plainTextAndTextThatIsNotRtfLoadAsLinesInTheControlsFont)
{
    edit->Font()->SetName("Tahoma");
    edit->Font()->SetSize(10);
    TStringStream plain("first\r\nsecond line\r\n");
    edit->Lines()->LoadFromStream(&plain);
    EXPECT_EQ(Lines(*edit), (std::vector<std::string>{"first", "second line"}));
    EXPECT_EQ(edit->Document().Paragraphs.at(1).Runs,
              (std::vector<TRichRun>{TRichRun{"second line", "Tahoma", 20, false, clWindowText}}));

    edit->SetPlainText(true);
    TStringStream rtf("{\\rtf1 {\\b x}}\r\n");
    edit->Lines()->LoadFromStream(&rtf);
    EXPECT_EQ(Lines(*edit), std::vector<std::string>{"{\\rtf1 {\\b x}}"});
}

TEST_F(RichEdit, linesEditTheParagraphsAndLineEndsSplitThem)
{
    TStringStream stream(R"({\rtf1 {\b bold}\par plain\par})");
    edit->Lines()->LoadFromStream(&stream);
    edit->Lines()->Insert(1, "one\r\ntwo");
    EXPECT_EQ(Lines(*edit), (std::vector<std::string>{"bold", "one", "two", "plain"}));
    edit->Lines()->Put(3, "last");
    edit->Lines()->Delete(1);
    EXPECT_EQ(Lines(*edit), (std::vector<std::string>{"bold", "two", "last"}));
    EXPECT_TRUE(edit->Document().Paragraphs[0].Runs.at(0).Bold) << "paragraphs not touched keep their format";
    EXPECT_EQ(edit->Lines()->Text(), "bold\r\ntwo\r\nlast\r\n");
    EXPECT_THROW(edit->Lines()->Delete(3), EStringListError);
    EXPECT_THROW(edit->Lines()->Insert(4, "x"), EStringListError);
    edit->Lines()->Clear();
    EXPECT_EQ(edit->Lines()->Count(), 0);
}

TEST_F(RichEdit, storedLayoutSetsItsProperties)
{
    static const bool registered = [] {
        RegisterRootClass<TRichForm>("TRichForm", "TForm").Field("Help", &TRichForm::Help);
        return true;
    }();
    (void)registered;
    auto* form = new TRichForm(App.get());
    ReadLayout(form,
               "object RichForm: TRichForm\n"
               "  object Help: TRichEdit\n"
               "    Lines.Strings = (\n"
               "      'Caf'#233' '#151' first'\n"
               "      'second')\n"
               "    PlainText = True\n"
               "    ReadOnly = True\n"
               "    ScrollBars = ssVertical\n"
               "    WordWrap = False\n"
               "  end\n"
               "end\n",
               "rich.lyt");
    ASSERT_NE(form->Help, nullptr);
    EXPECT_EQ(Lines(*form->Help), (std::vector<std::string>{"Caf\xE9 \x97 first", "second"}));
    EXPECT_TRUE(form->Help->PlainText());
    EXPECT_TRUE(form->Help->ReadOnly());
    EXPECT_EQ(form->Help->ScrollBars(), ssVertical);
    EXPECT_FALSE(form->Help->WordWrap());
}

} // namespace
