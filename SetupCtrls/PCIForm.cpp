/*
 * Only passes the owner on; the supporter adds the controls.
 */
#include "SetupCtrls/PCIForm.h"

TPCIForm::TPCIForm(TComponent* AOwner) : TForm(AOwner) {}
