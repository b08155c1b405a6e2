/*
 * Splits the text at its tabs and pairs the pieces, a flag that flips with each piece telling
 * names from values.
 */
#include "PelBridgeProperties.h"

#include <QList>
#include <QStringView>

std::vector<std::pair<QString, QString>> PelBridgeProperties(const QString& text) {
  std::vector<std::pair<QString, QString>> rows;
  QString name;
  bool value = false;
  for (QStringView piece : QStringView(text).split(u'\t')) {
    if (value) rows.emplace_back(name, piece.trimmed().toString());
    else name = piece.trimmed().toString();
    value = !value;
  }
  return rows;
}
