#include "MainUnit.h"

#include "carddrv/CardDriver.h"
#include "carddrv/CardFamily.h"
#include "carddrv/CardLock.h"

#include "framework/classes/Strings.h"
#include "framework/extctrls/Timer.h"
#include "framework/layout/LayoutReader.h"
#include "framework/layout/RegisterFrameworkClasses.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/CheckBox.h"
#include "framework/stdctrls/ComboBox.h"
#include "framework/stdctrls/GroupBox.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

extern const unsigned char embedded_MAINICON_ico[];
extern const unsigned long embedded_MAINICON_ico_size;
extern const unsigned char embedded_MainUnit_lyt[];
extern const unsigned long embedded_MainUnit_lyt_size;

TMainForm* MainForm = nullptr;

namespace {

void RegisterMainForm()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterFrameworkClasses();
        RegisterRootClass<TMainForm>("TMainForm", "TForm")
            .Method("FormCreate", &TMainForm::FormCreate)
            .Method("GoButtonClick", &TMainForm::GoButtonClick)
            .Method("ReadTimeTimer", &TMainForm::ReadTimeTimer)
            .Field("GroupBox1", &TMainForm::GroupBox1)
            .Field("CardCombo", &TMainForm::CardCombo)
            .Field("GoButton", &TMainForm::GoButton)
            .Field("InGroup0", &TMainForm::InGroup0)
            .Field("OutGroup0", &TMainForm::OutGroup0)
            .Field("InGroup1", &TMainForm::InGroup1)
            .Field("OutGroup1", &TMainForm::OutGroup1)
            .Field("ReadTime", &TMainForm::ReadTime);
    });
}

} // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
{
    RegisterMainForm();
    SetIconData({embedded_MAINICON_ico, embedded_MAINICON_ico + embedded_MAINICON_ico_size});
    ReadLayout(this, std::string_view(reinterpret_cast<const char*>(embedded_MainUnit_lyt), embedded_MainUnit_lyt_size),
               "MainUnit.lyt");
}

void TMainForm::FormCreate(TObject*)
{
    for (const carddrv::CardInfo& card : carddrv::ListCards(&::GetNumCards, &::QueryCardInfo)) {
        if (card.Channels == 0)
            continue;
        CardList.push_back({card.Index, card.Channels});
        char id[16];
        std::snprintf(id, sizeof id, "%04X", static_cast<unsigned>(card.DeviceId));
        CardCombo->Items()->Add(card.Name + "[" + id + "] @" + std::to_string(card.Index));
        CardCombo->SetItemIndex(0);
        GoButton->SetEnabled(true);
        SetActiveControl(GoButton);
    }
}

void TMainForm::GoButtonClick(TObject*)
{
    const int index = CardCombo->ItemIndex();
    if (index < 0)
        return;
    SelectedCard = CardList[static_cast<std::size_t>(index)].CardNo;
    ChannelCount = CardList[static_cast<std::size_t>(index)].ChannelCount;
    CardCombo->SetEnabled(false);
    GoButton->SetEnabled(false);
    if (ChannelCount <= 12) {
        InGroup1->SetVisible(false);
        OutGroup1->SetVisible(false);
    }
    for (int c = 0; c < ChannelCount; ++c) {
        auto* in = new TCheckBox(this);
        InChecks[static_cast<std::size_t>(c)] = in;
        in->SetEnabled(false);
        in->SetBounds(9999, 16, 40, 16);
        in->SetCaption(std::to_string(c));
        in->SetAccessibleName("Input " + std::to_string(c));
        in->SetAlign(alLeft);
        in->SetParent(c < 12 ? InGroup0 : InGroup1);

        auto* out = new TCheckBox(this);
        OutChecks[static_cast<std::size_t>(c)] = out;
        out->SetBounds(9999, 16, 40, 16);
        out->SetTag(c);
        out->SetCaption(std::to_string(c));
        out->SetAccessibleName("Output " + std::to_string(c));
        out->SetAlign(alLeft);
        out->SetParent(c < 12 ? OutGroup0 : OutGroup1);
    }
    try {
        CardLockFile = std::make_shared<carddrv::CardLock>(SelectedCard);
        CardLockFile->MarkOpen();
    } catch (const std::exception&) {
        CardLockFile.reset(); // the switchbox says nothing of its own; it works without
    }
    OutShadow = RelInPortL(SelectedCard, CARDDRV_REG_OUTPUTS) & carddrv::kChannelMask;
    for (int c = 0; c < ChannelCount; ++c)
        OutChecks[static_cast<std::size_t>(c)]->SetChecked(((OutShadow >> c) & 1u) != 0);
    // Only now: the states set above must not be written back to the card.
    for (int c = 0; c < ChannelCount; ++c)
        OutChecks[static_cast<std::size_t>(c)]->OnClick = TNotifyEvent(this, &TMainForm::OutCheckClick);
    ReadTime->SetEnabled(true);
    ReadTimeTimer(ReadTime);
    // The list and Go, which had the focus, are disabled now: keyboard users go on at the
    // first output.
    if (ChannelCount > 0)
        SetActiveControl(OutChecks[0]);
}

void TMainForm::ReadTimeTimer(TObject*)
{
    const std::uint32_t v = RelInPortL(SelectedCard, CARDDRV_REG_INPUTS);
    for (int c = 0; c < ChannelCount; ++c)
        InChecks[static_cast<std::size_t>(c)]->SetChecked(((v >> c) & 1u) != 0);
}

void TMainForm::OutCheckClick(TObject* Sender)
{
    const auto c = static_cast<int>(static_cast<TCheckBox*>(Sender)->Tag());
    if (OutChecks[static_cast<std::size_t>(c)]->Checked())
        OutShadow |= 1u << c;
    else
        OutShadow &= ~(1u << c);
    // A click is never lost to a lock another program keeps: after a short wait it writes
    // without.
    const bool locked = CardLockFile && CardLockFile->LockUpdates(std::chrono::milliseconds(100));
    RelOutPortL(SelectedCard, CARDDRV_REG_OUTPUTS, OutShadow);
    if (locked)
        CardLockFile->UnlockUpdates();
}
