#pragma once

#include "framework/forms/Form.h"

class TButton;
class TLabel;
class TRichEdit;

// The help window the setup supporter builds at run time: how to read the circles, and a
// Start button that demonstrates the board's first highlight.
class THelpForm : public TForm {
public:
    T_CLASS_NAME(THelpForm)

    explicit THelpForm(TComponent* AOwner);

    TRichEdit* HelpRich = nullptr;
    TLabel* HelpLabel = nullptr;
    TButton* CloseButton = nullptr; // never made
    TButton* StartButton = nullptr;

    // Hides the help, then sends WM_BOARDSTART to the main window's first board image.
    void StartButtonClick(TObject* Sender);
};
