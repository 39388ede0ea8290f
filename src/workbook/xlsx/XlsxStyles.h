#pragma once
// The style part of an .xlsx (xl/styles.xml) turned into the model's Style values,
// one per cell format record (cellXfs), and the theme colours they may refer to.
#include "../Style.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace orlimet::xlsx {

// The format code of a built-in number format id (0-49 and the Chinese date ids
// 50-58); empty for an id without one.
QString builtinNumberFormat(int id);

// Theme colours in the order of the theme's colour scheme (dk1, lt1, dk2, lt2,
// accent1-6, hlink, folHlink); the Office defaults when the part is missing or malformed.
std::vector<Argb> parseThemeColors(const QByteArray& themeXml);

// One Style per cellXfs entry; false (no styles) when the part is malformed.
bool parseCellStyles(const QByteArray& stylesXml, const std::vector<Argb>& themeColors, std::vector<Style>* styles);

} // namespace orlimet::xlsx
