#include "framework/layout/RegisterFrameworkClasses.h"

#include "framework/layout/LayoutReader.h"

#include "framework/classes/Strings.h"
#include "framework/controls/SizeConstraints.h"
#include "framework/extctrls/CustomPanel.h"
#include "framework/extctrls/StatusBar.h"
#include "framework/extctrls/Timer.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Form.h"
#include "framework/graphics/Font.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/CheckBox.h"
#include "framework/stdctrls/ComboBox.h"
#include "framework/stdctrls/GroupBox.h"
#include "framework/stdctrls/Label.h"
#include "framework/stdctrls/ListBox.h"
#include "framework/stdctrls/Memo.h"
#include "framework/stdctrls/RichEdit.h"

#include <mutex>

namespace {

constexpr const char* kCharsetNames[] = {"ANSI_CHARSET", "DEFAULT_CHARSET", "SYMBOL_CHARSET"};

void RegisterControls()
{
    RegisterComponentClass<TComponent>("TComponent", "").Int("Tag", [](TComponent* c, int v) { c->SetTag(v); });

    RegisterComponentClass<TControl>("TControl", "TComponent")
        .Int("Left", [](TControl* c, int v) { c->SetLeft(v); })
        .Int("Top", [](TControl* c, int v) { c->SetTop(v); })
        .Int("Width", [](TControl* c, int v) { c->SetWidth(v); })
        .Int("Height", [](TControl* c, int v) { c->SetHeight(v); })
        .String("Caption", [](TControl* c, const std::string& v) { c->SetCaption(v); })
        .Color("Color", [](TControl* c, TColor v) { c->SetColor(v); })
        .Bool("ParentColor", [](TControl* c, bool v) { c->SetParentColor(v); })
        .Bool("ParentFont", [](TControl* c, bool v) { c->SetParentFont(v); })
        .String("Font.Name", [](TControl* c, const std::string& v) { c->Font()->SetName(v); })
        .Int("Font.Height", [](TControl* c, int v) { c->Font()->SetHeight(v); })
        .Int("Font.Size", [](TControl* c, int v) { c->Font()->SetSize(v); })
        .Color("Font.Color", [](TControl* c, TColor v) { c->Font()->SetColor(v); })
        .Prop("Font.Charset",
              [](TControl* c, const TLayoutValue& v, TLayoutContext& ctx) {
                  // Stored by name for the common sets, as a number otherwise.
                  int charset = v.Kind == TLayoutValue::TKind::Identifier
                                    ? std::vector<int>{0, 1, 2}[static_cast<std::size_t>(ctx.ToEnum(v, kCharsetNames))]
                                    : ctx.ToInt(v);
                  c->Font()->SetCharset(static_cast<std::uint8_t>(charset));
              })
        .Set<TFontStyles>("Font.Style", [](TControl* c, TFontStyles v) { c->Font()->SetStyle(v); })
        .Enum<TAlign>("Align", [](TControl* c, TAlign v) { c->SetAlign(v); })
        .Set<TAnchors>("Anchors", [](TControl* c, TAnchors v) { c->SetAnchors(v); })
        .Bool("AutoSize", [](TControl* c, bool v) { c->SetAutoSize(v); })
        .Bool("Visible", [](TControl* c, bool v) { c->SetVisible(v); })
        .Bool("Enabled", [](TControl* c, bool v) { c->SetEnabled(v); })
        .Int("Constraints.MinWidth", [](TControl* c, int v) { c->Constraints()->SetMinWidth(v); })
        .Int("Constraints.MinHeight", [](TControl* c, int v) { c->Constraints()->SetMinHeight(v); })
        .Int("Constraints.MaxWidth", [](TControl* c, int v) { c->Constraints()->SetMaxWidth(v); })
        .Int("Constraints.MaxHeight", [](TControl* c, int v) { c->Constraints()->SetMaxHeight(v); })
        .Handler<TNotifyEvent>("OnClick", [](TControl* c, const TNotifyEvent& e) { c->OnClick = e; })
        .Handler<TNotifyEvent>("OnDblClick", [](TControl* c, const TNotifyEvent& e) { c->OnDblClick = e; })
        .Handler<TNotifyEvent>("OnResize", [](TControl* c, const TNotifyEvent& e) { c->OnResize = e; })
        .Handler<TMouseEvent>("OnMouseDown", [](TControl* c, const TMouseEvent& e) { c->OnMouseDown = e; })
        .Handler<TMouseEvent>("OnMouseUp", [](TControl* c, const TMouseEvent& e) { c->OnMouseUp = e; })
        .Handler<TMouseMoveEvent>("OnMouseMove", [](TControl* c, const TMouseMoveEvent& e) { c->OnMouseMove = e; });

    RegisterComponentClass<TWinControl>("TWinControl", "TControl")
        .Int("TabOrder", [](TWinControl* c, int v) { c->SetTabOrder(v); })
        .Bool("TabStop", [](TWinControl* c, bool v) { c->SetTabStop(v); });

    RegisterComponentClass<TCustomPanel>("TCustomPanel", "TWinControl")
        .Enum<TBevelCut>("BevelInner", [](TCustomPanel* c, TBevelCut v) { c->SetBevelInner(v); })
        .Enum<TBevelCut>("BevelOuter", [](TCustomPanel* c, TBevelCut v) { c->SetBevelOuter(v); })
        .Int("BevelWidth", [](TCustomPanel* c, int v) { c->SetBevelWidth(v); })
        .Int("BorderWidth", [](TCustomPanel* c, int v) { c->SetBorderWidth(v); })
        .Enum<TBorderStyle>(
            "BorderStyle", [](TCustomPanel* c, TBorderStyle v) { c->SetBorderStyle(v); }, bsSingle)
        .Bool("FullRepaint", [](TCustomPanel* c, bool v) { c->SetFullRepaint(v); });

    RegisterComponentClass<TForm>("TForm", "TWinControl")
        .Enum<TFormBorderStyle>("BorderStyle", [](TForm* c, TFormBorderStyle v) { c->SetBorderStyle(v); })
        .Enum<TFormStyle>("FormStyle", [](TForm* c, TFormStyle v) { c->SetFormStyle(v); })
        .Enum<TPosition>("Position", [](TForm* c, TPosition v) { c->SetPosition(v); })
        .Enum<TWindowState>("WindowState", [](TForm* c, TWindowState v) { c->SetWindowState(v); })
        .Bool("AutoScroll", [](TForm* c, bool v) { c->SetAutoScroll(v); })
        .Int("PixelsPerInch", [](TForm* c, int v) { c->SetPixelsPerInch(v); })
        .Int("TextHeight", [](TForm* c, int v) { c->SetTextHeight(v); })
        .Ref<TMainMenu>("Menu", [](TForm* c, TMainMenu* m) { c->SetMenu(m); })
        .Ref<TWinControl>("ActiveControl", [](TForm* c, TWinControl* w) { c->SetActiveControl(w); })
        .Handler<TNotifyEvent>("OnCreate", [](TForm* c, const TNotifyEvent& e) { c->OnCreate = e; })
        .Handler<TCloseEvent>("OnClose", [](TForm* c, const TCloseEvent& e) { c->OnClose = e; })
        .Handler<TNotifyEvent>("OnActivate", [](TForm* c, const TNotifyEvent& e) { c->OnActivate = e; })
        .Handler<TNotifyEvent>("OnDeactivate", [](TForm* c, const TNotifyEvent& e) { c->OnDeactivate = e; })
        .Handler<TNotifyEvent>("OnShow", [](TForm* c, const TNotifyEvent& e) { c->OnShow = e; })
        .Handler<TNotifyEvent>("OnHide", [](TForm* c, const TNotifyEvent& e) { c->OnHide = e; });

    RegisterComponentClass<TButton>("TButton", "TWinControl")
        .Bool("Default", [](TButton* c, bool v) { c->SetDefault(v); })
        .Bool("Cancel", [](TButton* c, bool v) { c->SetCancel(v); });

    RegisterComponentClass<TCheckBox>("TCheckBox", "TWinControl").Bool("Checked", [](TCheckBox* c, bool v) {
        c->SetChecked(v);
    });

    RegisterComponentClass<TComboBox>("TComboBox", "TWinControl")
        .Enum<TComboBoxStyle>("Style", [](TComboBox* c, TComboBoxStyle v) { c->SetStyle(v); })
        .Int("ItemHeight", [](TComboBox* c, int v) { c->SetItemHeight(v); })
        .Int("ItemIndex", [](TComboBox* c, int v) { c->SetItemIndex(v); })
        .Prop("Items.Strings",
              [](TComboBox* c, const TLayoutValue& v, TLayoutContext& ctx) { ctx.ToStrings(v, c->Items()); })
        .Handler<TNotifyEvent>("OnChange", [](TComboBox* c, const TNotifyEvent& e) { c->OnChange = e; });

    RegisterComponentClass<TGroupBox>("TGroupBox", "TWinControl");

    RegisterComponentClass<TLabel>("TLabel", "TControl")
        .Enum<TAlignment>("Alignment", [](TLabel* c, TAlignment v) { c->SetAlignment(v); })
        .Enum<TTextLayout>("Layout", [](TLabel* c, TTextLayout v) { c->SetLayout(v); })
        .Bool("Transparent", [](TLabel* c, bool v) { c->SetTransparent(v); })
        .Bool("WordWrap", [](TLabel* c, bool v) { c->SetWordWrap(v); })
        .Bool("ShowAccelChar", [](TLabel* c, bool v) { c->SetShowAccelChar(v); });

    RegisterComponentClass<TListBox>("TListBox", "TWinControl")
        .Prop("Items.Strings",
              [](TListBox* c, const TLayoutValue& v, TLayoutContext& ctx) { ctx.ToStrings(v, c->Items()); })
        .Int("ItemIndex", [](TListBox* c, int v) { c->SetItemIndex(v); })
        .Bool("Sorted", [](TListBox* c, bool v) { c->SetSorted(v); });

    RegisterComponentClass<TCustomMemo>("TCustomMemo", "TWinControl")
        .Bool("ReadOnly", [](TCustomMemo* c, bool v) { c->SetReadOnly(v); })
        .Bool("WordWrap", [](TCustomMemo* c, bool v) { c->SetWordWrap(v); })
        .Enum<TScrollStyle>("ScrollBars", [](TCustomMemo* c, TScrollStyle v) { c->SetScrollBars(v); });

    RegisterComponentClass<TMemo>("TMemo", "TCustomMemo")
        .Prop("Lines.Strings",
              [](TMemo* c, const TLayoutValue& v, TLayoutContext& ctx) { ctx.ToStrings(v, c->Lines()); });

    RegisterComponentClass<TRichEdit>("TRichEdit", "TCustomMemo")
        .Prop("Lines.Strings",
              [](TRichEdit* c, const TLayoutValue& v, TLayoutContext& ctx) { ctx.ToStrings(v, c->Lines()); })
        .Bool("PlainText", [](TRichEdit* c, bool v) { c->SetPlainText(v); });

    RegisterComponentClass<TStatusBar>("TStatusBar", "TWinControl")
        .Bool("SimplePanel", [](TStatusBar* c, bool v) { c->SetSimplePanel(v); })
        .String("SimpleText", [](TStatusBar* c, const std::string& v) { c->SetSimpleText(v); });

    RegisterComponentClass<TMainMenu>("TMainMenu", "TComponent");

    RegisterComponentClass<TMenuItem>("TMenuItem", "TComponent")
        .String("Caption", [](TMenuItem* c, const std::string& v) { c->SetCaption(v); })
        .Bool("Checked", [](TMenuItem* c, bool v) { c->SetChecked(v); })
        .Bool("Enabled", [](TMenuItem* c, bool v) { c->SetEnabled(v); })
        .Bool("Visible", [](TMenuItem* c, bool v) { c->SetVisible(v); })
        .Handler<TNotifyEvent>("OnClick", [](TMenuItem* c, const TNotifyEvent& e) { c->OnClick = e; });

    RegisterComponentClass<TTimer>("TTimer", "TComponent")
        .Bool("Enabled", [](TTimer* c, bool v) { c->SetEnabled(v); })
        // Not negative: that would wrap to billions of milliseconds.
        .Prop("Interval", [](TTimer* c, const TLayoutValue& v,
                             TLayoutContext& ctx) { c->SetInterval(static_cast<unsigned>(ctx.ToInt(v, 0))); })
        .Handler<TNotifyEvent>("OnTimer", [](TTimer* c, const TNotifyEvent& e) { c->SetOnTimer(e); });
}

} // namespace

void RegisterFrameworkClasses()
{
    static std::once_flag once;
    std::call_once(once, RegisterControls);
}
