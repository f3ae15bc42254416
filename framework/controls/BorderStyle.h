#pragma once

// Border styles are the seam's vocabulary too (the backend gives each its frame).
#include "framework/backend/BorderStyle.h"
