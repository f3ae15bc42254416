// The highlight's menu entry under its kind menu, the check mark, and Previous/Next
// navigation through the entries of one kind menu.
#include "BoardHighlight.h"

#include "PopupForm.h"

#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"

#include <string>

namespace {

const char* KindStem(THighlightType type)
{
    switch (type) {
    case htSettings: return "Settings";
    case htCalibration: return "Calibration";
    default: return "Options";
    }
}

// Kind menus stand in the order Settings, Calibration, Options, before Help.
std::vector<std::string> InsertBefore(THighlightType type)
{
    switch (type) {
    case htSettings: return {"&Calibration", "&Options", "&Help"};
    case htCalibration: return {"&Options", "&Help"};
    default: return {"&Help"};
    }
}

// stem + the smallest positive number that no component of owner is named yet.
std::string NextFreeName(TComponent* owner, const std::string& stem)
{
    for (int n = 1;; ++n) {
        std::string name = stem + std::to_string(n);
        if (!owner || !owner->FindComponent(name))
            return name;
    }
}

TMenuItem* FindByCaption(TMenuItem* parent, const std::string& caption)
{
    for (int i = 0; i < parent->Count(); ++i)
        if (parent->Items(i)->Caption() == caption)
            return parent->Items(i);
    return nullptr;
}

} // namespace

const char* TBoardHighlight::KindCaption(THighlightType type)
{
    switch (type) {
    case htSettings: return "&Settings";
    case htCalibration: return "&Calibration";
    default: return "&Options";
    }
}

void TBoardHighlight::BuildMenu()
{
    if (!boardMenu_)
        return;
    TMenuItem* root = boardMenu_->Items();
    TComponent* owner = boardMenu_->Owner();
    const std::string kind = KindCaption(highlightType_);
    const int existing = root->Count();

    auto makeEntry = [&] {
        auto* entry = new TMenuItem(owner);
        entry->SetCaption(title_);
        // A title without a letter gives no identifier; such an entry goes unnamed.
        if (!titleIdent_.empty())
            entry->SetName(NextFreeName(owner, titleIdent_));
        entry->OnClick = TNotifyEvent(this, &TBoardHighlight::MenuItemClick);
        return entry;
    };

    if (TMenuItem* kindMenu = FindByCaption(root, kind)) {
        if (FindByCaption(kindMenu, title_) || title_.empty())
            return;
        kindMenu->Add(makeEntry());
        return;
    }
    auto* kindMenu = new TMenuItem(owner);
    kindMenu->SetCaption(kind);
    kindMenu->SetName(NextFreeName(owner, KindStem(highlightType_)));
    int position = existing;
    const std::vector<std::string> before = InsertBefore(highlightType_);
    for (int i = 0; i < existing && position == existing; ++i)
        for (const std::string& caption : before)
            if (root->Items(i)->Caption() == caption) {
                position = i;
                break;
            }
    root->Insert(position, kindMenu);
    if (!title_.empty())
        kindMenu->Add(makeEntry());
}

std::vector<TMenuItem*> TBoardHighlight::KindMenus() const
{
    std::vector<TMenuItem*> menus;
    if (!boardMenu_)
        return menus;
    TMenuItem* root = boardMenu_->Items();
    const std::string kind = KindCaption(highlightType_);
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Caption() == kind)
            menus.push_back(root->Items(i));
    return menus;
}

void TBoardHighlight::CheckMenuItem(bool Value)
{
    for (TMenuItem* kindMenu : KindMenus())
        if (TMenuItem* entry = FindByCaption(kindMenu, title_)) {
            entry->SetChecked(Value);
            return;
        }
}

void TBoardHighlight::MenuItemClick(TObject* Sender)
{
    auto* item = Sender && std::string(Sender->ClassName()) == "TMenuItem" ? static_cast<TMenuItem*>(Sender) : nullptr;
    if (item && item->Checked()) {
        if (popupForm_) {
            popupForm_->Close();
            return;
        }
        for (TBoardHighlight* h : LinkedHighlights())
            if (h->popupForm_)
                h->MenuItemClick(Sender);
        return;
    }
    Perform(CM_MOUSEENTER, 0, 0);
    Pin();
    Perform(CM_MOUSELEAVE, 0, 0);
}

void TBoardHighlight::PreviousOrNext(bool next)
{
    for (TMenuItem* kindMenu : KindMenus()) {
        const int n = kindMenu->Count();
        for (int j = 0; j < n; ++j) {
            if (kindMenu->Items(j)->Caption() != title_)
                continue;
            if (popupForm_)
                popupForm_->Close();
            int target = next ? (j == n - 1 ? 0 : j + 1) : (j == 0 ? n - 1 : j - 1);
            TMenuItem* entry = kindMenu->Items(target);
            if (entry->OnClick)
                entry->OnClick(this);
            return;
        }
    }
}

void TBoardHighlight::PreviousClick(TObject*) { PreviousOrNext(false); }

void TBoardHighlight::NextClick(TObject*) { PreviousOrNext(true); }

void TBoardHighlight::DoneClick(TObject*)
{
    if (popupForm_)
        popupForm_->Close();
}
