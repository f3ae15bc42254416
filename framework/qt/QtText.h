#pragma once

#include <QString>

#include <string>

// The one conversion between the model's Windows-1252 text and Qt's strings. Nothing
// else in the backend reads a model string: captions, items, lines, font names and the
// text that comes back from the user all pass through here.
QString ToQString(const std::string& cp1252);
// Characters the code page lacks become '?', as the platform's conversion makes them.
std::string FromQString(const QString& text);
