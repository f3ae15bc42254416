#pragma once

// The message box flags are the seam's vocabulary (the backend shows the boxes).
#include "framework/backend/MessageBox.h"
