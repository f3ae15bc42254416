#include "framework/qt/QtFonts.h"

#include "framework/qt/QtText.h"

#include "framework/graphics/Font.h"

#include <QStringList>

QFont ToQFont(const TFont& font)
{
    QFont f(ToQString(font.Name()));
    int h = font.Height();
    // Negative heights are character heights in pixels; positive ones include the leading.
    f.setPixelSize(h < 0 ? -h : (h > 0 ? h * 11 / 13 : 11));
    f.setBold(font.Style().Contains(fsBold));
    f.setItalic(font.Style().Contains(fsItalic));
    f.setUnderline(font.Style().Contains(fsUnderline));
    f.setStrikeOut(font.Style().Contains(fsStrikeOut));
    return f;
}

void InstallFontSubstitutions()
{
    // The classic bitmap and hinted families are not installed here; these outline
    // fonts have close metrics.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList() << QStringLiteral("Liberation Sans")
                                                                              << QStringLiteral("Arimo")
                                                                              << QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               QStringList() << QStringLiteral("Liberation Sans") << QStringLiteral("Arimo"));
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               QStringList() << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans"));
    QFont::insertSubstitutions(QStringLiteral("Verdana"),
                               QStringList() << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans"));
}
