#pragma once

#include "framework/forms/CustomForm.h"

// The form class that programs derive their windows from.
class TForm : public TCustomForm {
public:
    T_CLASS_NAME(TForm)
    using TCustomForm::TCustomForm;
};
