#pragma once

#include "framework/layout/LayoutParser.h"

#include <string>

// Canonical text: 2-space indent, one property per line, strings quoted with '' and
// every byte outside printable ASCII as #n, binary as 64 hex digits per line, floats
// in their shortest exact form. ParseLayout(WriteLayout(x)) == x. Throws ELayoutError
// when the tree cannot be written (a name that is no identifier, a non-finite float).
std::string WriteLayout(const TLayoutObject& root);
