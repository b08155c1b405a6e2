/*
 * Works out where tab-separated columns end, in two parallel lists of equal length. SetTabStops
 * replaces both, starting from dialog units, while AdjustTabStops measures a text and widens each
 * list by its own formula.
 */
#include "KvlTabStops.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace {
QFontMetrics Metrics(const QWidget* owner) { return owner ? owner->fontMetrics() : QFontMetrics(QFont()); }
}  // namespace

void KvlTabStops::ClearTabStops() {
  m_dialogUnits.clear();
  m_positions.clear();
}

BOOL KvlTabStops::SetTabStops(int stop) { return SetTabStops(1, &stop); }

BOOL KvlTabStops::SetTabStops(int count, const int* stops) {
  m_dialogUnits.assign(stops, stops + std::max(count, 0));
  MapDialogUnits();
  return TRUE;
}

void KvlTabStops::MapDialogUnits() {
  // An owner still on the default font is measured through its parent when it has one.
  const QWidget* owner = m_owner && m_owner->font() != QFont() ? m_owner : (m_owner ? m_owner->parentWidget() : nullptr);
  const int width = Metrics(owner ? owner : m_owner).averageCharWidth();
  m_positions.resize(m_dialogUnits.size());
  for (size_t i = 0; i < m_dialogUnits.size(); ++i) m_positions[i] = (width + 1) * m_dialogUnits[i] / 4;
}

BOOL KvlTabStops::AdjustTabStops(const char* text) {
  const QString line = QString::fromUtf8(text ? text : "");
  const QStringList fields = line.split('\t');
  const int tabs = static_cast<int>(fields.size()) - 1;
  if (tabs > Count()) {
    m_dialogUnits.resize(tabs, 0);
    m_positions.resize(tabs, 0);
  }
  const QFontMetrics metrics = Metrics(m_owner);
  const int w = std::max(metrics.averageCharWidth(), 1);
  BOOL grew = FALSE;
  for (int i = 0; i < Count() && i < static_cast<int>(fields.size()); ++i) {
    const int s = metrics.horizontalAdvance(fields[i]);
    // Stops are taken left to right because each builds on the one before. With w 7, a first field
    // 50 pixels wide needs 8 characters, so 8 * 4 + 8 = 40 units, and below 50 + 14 = 64 pixels.
    const int units = (s + w - 1) / w * 4 + 8 + (i > 0 ? m_dialogUnits[i - 1] : 0);
    if (m_dialogUnits[i] < units) {
      m_dialogUnits[i] = units;
      grew = TRUE;
    }
    const int pixels = s + 2 * w + (i > 0 ? m_positions[i - 1] : 0);
    m_positions[i] = std::max(m_positions[i], pixels);
  }
  // Tells of dialog units alone; pixel positions may have grown even when this is FALSE.
  return grew;
}
