#pragma once

#include "framework/forms/Form.h"

class TButton;
class TMemo;

// The installed-cards window the setup supporter builds at run time for a host that
// describes its cards: one line per card found.
class TPCIForm : public TForm {
public:
    T_CLASS_NAME(TPCIForm)

    explicit TPCIForm(TComponent* AOwner);

    TMemo* PCIMemo = nullptr;
    TButton* CloseButton = nullptr;
};
