/*
 * Tells the layout reader which setter or member receives each named value of the board view
 * controls. RegisterSetupCtrlsClasses is the way in and runs RegisterAll under a once flag. Each
 * registration names a class and its parent, then chains one small function per property, so a new
 * property needs an entry here before a layout can set it.
 */
#include "SetupCtrlsClasses.h"

#include "BoardHighlight.h"
#include "BoardImage.h"
#include "RadioPanel.h"
#include "SetupSupporter.h"

#include "framework/graphics/Picture.h"
#include "framework/layout/LayoutReader.h"
#include "framework/layout/RegisterFrameworkClasses.h"
#include "framework/menus/MainMenu.h"

#include <mutex>

namespace {

void RegisterAll()
{
    // The framework's classes go first, because the registrations below name some of them as
    // parents.
    RegisterFrameworkClasses();

    // First and Menu are references to other components; the board stores them as plain pointers
    // and does not own them. The parent given here is TWinControl although the C++ class derives
    // from TCustomPanel, so the two hierarchies need not match.
    RegisterComponentClass<TBoardImage>("TBoardImage", "TWinControl")
        .Ref<TBoardHighlight>("First", [](TBoardImage* c, TBoardHighlight* h) { c->SetFirst(h); })
        .Ref<TMainMenu>("Menu", [](TBoardImage* c, TMainMenu* m) { c->SetMenu(m); })
        .Bool("CenterOnForm", [](TBoardImage* c, bool v) { c->SetCenterOnForm(v); })
        .Bool("Scale", [](TBoardImage* c, bool v) { c->SetScale(v); })
        .Bool("Center", [](TBoardImage* c, bool v) { c->SetCenter(v); })
        .Bool("Stretch", [](TBoardImage* c, bool v) { c->SetStretch(v); })
        .Bool("Transparent", [](TBoardImage* c, bool v) { c->SetTransparent(v); })
        .Prop("Picture.Data", [](TBoardImage* c, const TLayoutValue& v, TLayoutContext& ctx) {
            // The data is loaded into the picture the control already owns, which keeps its change
            // handler attached. The buffer lives only until this function returns.
            std::vector<std::uint8_t> bytes = ctx.ToBytes(v);
            c->Picture()->LoadFromLayoutData(bytes.data(), bytes.size());
        });

    // OnBeginCalib goes through a setter because a new handler also updates the timer; the other
    // events are plain members and are assigned directly.
    RegisterComponentClass<TSetupSupporter>("TSetupSupporter", "TComponent")
        .String("CompanyName", [](TSetupSupporter* c, const std::string& v) { c->SetCompanyName(v); })
        .String("CardNameA", [](TSetupSupporter* c, const std::string& v) { c->SetCardNameA(v); })
        .String("CardNameB", [](TSetupSupporter* c, const std::string& v) { c->SetCardNameB(v); })
        .Bool("UseCardNameB", [](TSetupSupporter* c, bool v) { c->SetUseCardNameB(v); })
        .String("CallHow", [](TSetupSupporter* c, const std::string& v) { c->SetCallHow(v); })
        .Bool("MultiPort", [](TSetupSupporter* c, bool v) { c->SetMultiPort(v); })
        .Prop("Channels",
              [](TSetupSupporter* c, const TLayoutValue& v, TLayoutContext& ctx) {
                  // The value is read as a full int so that the range can be tested before it is
                  // narrowed to eight bits, where 256 would turn into 0 and -1 into 255.
                  const int channels = ctx.ToInt(v);
                  if (channels < 0 || channels > 255)
                      ctx.Fail(v.Line, "Channels must lie between 0 and 255");
                  c->SetChannels(static_cast<std::uint8_t>(channels));
              })
        .Bool("ChangeButtons", [](TSetupSupporter* c, bool v) { c->SetChangeButtons(v); })
        .Bool("bSeries", [](TSetupSupporter* c, bool v) { c->SetbSeries(v); })
        .Handler<TNotifyEvent>("OnBeginCalib", [](TSetupSupporter* c, const TNotifyEvent& e) { c->SetOnBeginCalib(e); })
        .Handler<TPCIEvent>("OnGetCardString", [](TSetupSupporter* c, const TPCIEvent& e) { c->OnGetCardString = e; })
        .Handler<TCalibEvent>("OnGetCalibString",
                              [](TSetupSupporter* c, const TCalibEvent& e) { c->OnGetCalibString = e; })
        .Handler<TNotifyEvent>("OnStopButtonClick",
                               [](TSetupSupporter* c, const TNotifyEvent& e) { c->OnStopButtonClick = e; })
        .Handler<TNotifyEvent>("OnStartButtonClick",
                               [](TSetupSupporter* c, const TNotifyEvent& e) { c->OnStartButtonClick = e; });

    RegisterComponentClass<TBoardHighlight>("TBoardHighlight", "TControl")
        .Bool("CreatePopup", [](TBoardHighlight* c, bool v) { c->SetCreatePopup(v); })
        .Enum<THighlightType>("HighlightType", [](TBoardHighlight* c, THighlightType v) { c->SetHighlightType(v); })
        .Ref<TRadioPanel>("RadioPanel", [](TBoardHighlight* c, TRadioPanel* p) { c->SetRadioPanel(p); })
        .String("Title", [](TBoardHighlight* c, const std::string& v) { c->SetTitle(v); });

    // Lines.Strings fills the panel's own list in place rather than going through SetLines.
    // FinalAnchors does use its setter, which outside a popup only stores the value.
    RegisterComponentClass<TRadioPanel>("TRadioPanel", "TCustomPanel")
        .Bool("RadioEnabled", [](TRadioPanel* c, bool v) { c->SetRadioEnabled(v); })
        .Prop("Lines.Strings",
              [](TRadioPanel* c, const TLayoutValue& v, TLayoutContext& ctx) { ctx.ToStrings(v, c->Lines()); })
        .Int("MemoHeight", [](TRadioPanel* c, int v) { c->SetMemoHeight(v); })
        .Set<TAnchors>("FinalAnchors", [](TRadioPanel* c, TAnchors v) { c->SetFinalAnchors(v); })
        .Handler<TNotifyEvent>("OnActivate", [](TRadioPanel* c, const TNotifyEvent& e) { c->OnActivate = e; })
        .Handler<TNotifyEvent>("OnDeactivate", [](TRadioPanel* c, const TNotifyEvent& e) { c->OnDeactivate = e; })
        .Handler<TRadioPanelChangeEvent>("OnRadioChange",
                                         [](TRadioPanel* c, const TRadioPanelChangeEvent& e) { c->OnRadioChange = e; });
}

} // namespace

void RegisterSetupCtrlsClasses()
{
    static std::once_flag once;
    // Repeated calls are harmless, and a second thread waits here until the first has finished. If
    // RegisterAll throws, the flag stays unset and the next call runs it again from the start.
    std::call_once(once, RegisterAll);
}
