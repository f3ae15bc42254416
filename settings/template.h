#pragma once

#include "framework/forms/Form.h"

class TBoardHighlight;
class TBoardImage;
class TMainMenu;
class TMenuItem;
class TRadioPanel;
class TSetupSupporter;

// The settings program's main window: the card photograph with its highlight circles,
// and the File and Help menus.
class TMainForm : public TForm {
public:
    T_CLASS_NAME(TMainForm)

    explicit TMainForm(TComponent* AOwner);

    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* File1 = nullptr;
    TMenuItem* Help1 = nullptr;
    TMenuItem* Howtousethisprogram1 = nullptr;
    TMenuItem* Exit2 = nullptr;
    TMenuItem* TechnicalSupport1 = nullptr;
    TBoardImage* BoardImage1 = nullptr;
    TSetupSupporter* SetSup = nullptr;
    TBoardHighlight* ConnectorHighlight = nullptr;
    TRadioPanel* ConnectorPanel = nullptr;

    void FormCreate(TObject* Sender);
    void Exit2Click(TObject* Sender);
    void Howtousethisprogram1Click(TObject* Sender);
    void TechnicalSupport1Click(TObject* Sender);
};

extern TMainForm* MainForm;
