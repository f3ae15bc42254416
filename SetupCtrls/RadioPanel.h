#pragma once

#include "framework/extctrls/CustomPanel.h"

#include <memory>

class TMemo;
class TStrings;
class TStringList;

using TRadioPanelChangeEvent = TEvent<void(TObject* Sender)>;

// The content panel of a highlight popup: placed invisible on the main window at design
// time, moved into the popup when the popup is built. It carries the text the popup
// shows, the height of the popup's text box, the anchors it gets inside the popup and
// the popup window's activation events.
class TRadioPanel : public TCustomPanel {
public:
    T_CLASS_NAME(TRadioPanel)

    explicit TRadioPanel(TComponent* AOwner);
    ~TRadioPanel() override;

    bool RadioEnabled() const { return radioEnabled_; }
    void SetRadioEnabled(bool value) { radioEnabled_ = value; }
    TStrings* Lines() const;
    void SetLines(const TStrings* value);
    TMemo* LinkedMemo() const { return linkedMemo_; }
    void SetLinkedMemo(TMemo* value) { linkedMemo_ = value; }
    int MemoHeight() const { return memoHeight_; }
    void SetMemoHeight(int value) { memoHeight_ = value; }
    bool DesignHidden() const { return designHidden_; }
    TAnchors FinalAnchors() const { return finalAnchors_; }
    void SetFinalAnchors(TAnchors value);
    bool InPopup() const { return inPopup_; }
    void SetInPopup() { inPopup_ = true; }

    TRadioPanelChangeEvent OnRadioChange;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

protected:
    void Paint() override;

private:
    bool radioEnabled_ = false;
    std::unique_ptr<TStringList> lines_;
    TMemo* linkedMemo_ = nullptr;
    int memoHeight_ = 58;
    bool designHidden_ = false;
    TAnchors finalAnchors_{akLeft, akTop};
    bool inPopup_ = false;
};
