/*
 * Converts text between Windows-1252 bytes and Qt's UTF-16, one character at a time, through the
 * code page's two lookup functions.
 */
#include "framework/qt/QtText.h"

#include "framework/classes/CodePage1252.h"

#include <QList>

QString ToQString(const std::string& cp1252)
{
    QString out;
    out.reserve(static_cast<qsizetype>(cp1252.size()));
    // The cast to unsigned char matters: where char is signed, byte 0xE9 would otherwise be
    // negative.
    for (char c : cp1252)
        out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c)))));
    return out;
}

std::string FromQString(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // By code point: a character beyond the basic plane is one '?', not two.
    for (uint ch : text.toUcs4()) {
        std::optional<unsigned char> byte = Cp1252FromUnicode(static_cast<char32_t>(ch));
        out.push_back(static_cast<char>(byte.value_or('?')));
    }
    return out;
}
