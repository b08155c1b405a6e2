/*
 * The list model asks RowText for each cell through the text source set in the constructor, and
 * RowText passes the result through PelFitListText to keep it within the buffer size. Displayed
 * columns are translated to field numbers by the model's column indexes, both for the text and for
 * a sort by heading. The second control stays enabled but takes on the button colour and hands the
 * focus back.
 */
#include "PelDataListCtrl.h"

#include <KvQtString.h>
#include <KvlDataListItem.h>

#include <QApplication>
#include <QPalette>

PelDataListCtrl::PelDataListCtrl(QWidget* parent) : KvlListCtrl(parent) {
  Model()->SetTextSource([this](KvlListItem* item, int column) { return RowText(item, column); });
}

QString PelDataListCtrl::RowText(KvlListItem* item, int column) const {
  CString text;
  if (column == 0) {
    item->GetString(text);
    auto* dataItem = dynamic_cast<KvlDataListItem*>(item);
    if (dataItem != nullptr && dataItem->IsModified()) text += " * ";
  } else {
    const std::vector<int>& indexes = Model()->ColumnIndexes();
    // A column without an index entry shows as empty instead of reading past the vector.
    if (column >= static_cast<int>(indexes.size())) return QString();
    item->GetField(static_cast<long>(indexes[column]), text);
  }
  PelFitListText(text, TEXT_BUFFER_SIZE);
  return KvToQString(text);
}

void PelFitListText(CString& text, int bufferSize) {
  if (text.GetLength() < bufferSize) return;
  const char* bytes = text;
  // The 4 bytes are the three dots and the terminator. With a size of 260, 259 bytes still fit;
  // 260 bytes are cut to 256, and with the dots make 259.
  int cut = bufferSize - 4;
  // Back off continuation bytes so that the cut falls before a lead byte.
  while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
  text = text.Left(cut) + "...";
}

void PelDataListCtrl::OnColumnClick(int column) {
  if (m_sortFunction == nullptr) return;
  const std::vector<int>& indexes = Model()->ColumnIndexes();
  // A column without an index entry sorts by field 0. The order is ascending at each click, so a
  // second click does not reverse it.
  const long field = column < static_cast<int>(indexes.size()) ? indexes[column] : 0;
  const SortFunction compare = m_sortFunction;
  Model()->SortWith([compare, field](KvlListItem* a, KvlListItem* b) { return compare(a, b, field); },
                    Qt::AscendingOrder);
}

PelDisabledListCtrl::PelDisabledListCtrl(QWidget* parent) : KvlListCtrl(parent) {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, colours.color(QPalette::Button));
  colours.setColor(QPalette::AlternateBase, colours.color(QPalette::Button));
  setPalette(colours);
  // Whoever had the focus gets it straight back, so the keyboard never reaches the list.
  m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    const auto inside = [this](QWidget* w) { return w == this || isAncestorOf(w); };
    // Moves within the list are left alone, and when no widget had the focus before there is
    // nobody to give it back to.
    if (now != nullptr && old != nullptr && inside(now) && !inside(old)) old->setFocus(Qt::OtherFocusReason);
  });
}

// Disconnected before the base classes are torn down, since a focus change during that time would
// still call the lambda on a half-destroyed list.
PelDisabledListCtrl::~PelDisabledListCtrl() { disconnect(m_focusWatch); }
