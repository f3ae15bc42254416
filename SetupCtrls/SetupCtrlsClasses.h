#pragma once

// Makes the board view controls known to the layout reader.
void RegisterSetupCtrlsClasses();
