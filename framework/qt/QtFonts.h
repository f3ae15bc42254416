#pragma once

#include <QFont>

class TFont;

// The Qt font for a model font; classic family names map to installed look-alikes.
QFont ToQFont(const TFont& font);
void InstallFontSubstitutions();
