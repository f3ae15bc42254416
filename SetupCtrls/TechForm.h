#pragma once

#include "framework/forms/Form.h"

class TButton;
class TMemo;

// The technical-support window the setup supporter builds at run time.
class TTechForm : public TForm {
public:
    T_CLASS_NAME(TTechForm)

    explicit TTechForm(TComponent* AOwner);

    TMemo* TechMemo = nullptr;
    TButton* CloseButton = nullptr;
};
