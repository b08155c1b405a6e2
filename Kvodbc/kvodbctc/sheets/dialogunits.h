// Dialog units, in which dialog templates place their controls and tab
// stops: a horizontal unit is a quarter of the font's average character
// width, measured over its 52 letters.
#pragma once

class QFontMetrics;

namespace DialogUnits {
int AverageCharWidth(const QFontMetrics& metrics);
inline int ToPixels(int units, int averageCharWidth) { return units * averageCharWidth / 4; }
}  // namespace DialogUnits
