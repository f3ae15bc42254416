/*
 * Creates no controls; both control pointers stay null until assigned from outside.
 */
#include "SetupCtrls/TechForm.h"

TTechForm::TTechForm(TComponent* AOwner) : TForm(AOwner) {}
