// Data exchange of choices: check boxes, radio groups, combo and list boxes.
#include "CDataExchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <vector>

namespace {

template <class W>
W* PrepareAs(CDataExchange* pDX, int nIDC) {
  // The cast is unchecked at run time, so it relies on KvExchangeControl letting through only a
  // control of the class whose name is passed here.
  return static_cast<W*>(KvExchangeControl(pDX, nIDC, W::staticMetaObject.className()));
}

// A button's position in the returned vector is the value DDX_Radio exchanges. A QButtonGroup
// gives its own buttons in its own order. Without one, the radio buttons among the parent's
// children count from first onwards, so earlier ones are left out and later ones all join in: two
// choices under one parent need a QButtonGroup or a group box each.
std::vector<QAbstractButton*> RadioGroup(QRadioButton* first) {
  std::vector<QAbstractButton*> group;
  if (QButtonGroup* buttons = first->group()) {
    for (QAbstractButton* b : buttons->buttons()) group.push_back(b);
    return group;
  }
  bool started = false;
  for (QObject* sibling : first->parentWidget()->children()) {
    started = started || sibling == first;
    if (auto* radio = qobject_cast<QRadioButton*>(sibling); started && radio) group.push_back(radio);
  }
  return group;
}

// Each button is set on its own, so with three buttons and index 1 the states become off, on, off.
// An index that matches no position, such as -1, leaves the whole group unchecked.
void CheckOnly(const std::vector<QAbstractButton*>& group, int index) {
  for (size_t i = 0; i < group.size(); ++i) {
    // Exclusive buttons cannot be cleared one by one.
    const bool exclusive = group[i]->autoExclusive();
    group[i]->setAutoExclusive(false);
    group[i]->setChecked(static_cast<int>(i) == index);
    group[i]->setAutoExclusive(exclusive);
  }
}

// The first row whose text begins with (or, exact, equals) value, ignoring case.
template <class Texts>
int FindRow(int count, Texts textAt, const QString& value, bool exact) {
  for (int row = 0; row < count; ++row) {
    const QString text = textAt(row);
    // With "qs" the prefix test passes over QGPL and returns row 1, QSYS. An empty value is a
    // prefix of any text, so the prefix form then returns row 0 of a filled list.
    if (exact ? text.compare(value, Qt::CaseInsensitive) == 0 : text.startsWith(value, Qt::CaseInsensitive)) return row;
  }
  return -1;
}

void ExchangeComboText(CDataExchange* pDX, int nIDC, QString& value, bool exact) {
  auto* combo = PrepareAs<QComboBox>(pDX, nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = combo->currentText();
    return;
  }
  const int row = FindRow(combo->count(), [combo](int r) { return combo->itemText(r); }, value, exact);
  if (row >= 0) combo->setCurrentIndex(row);
  // Choosing a row puts that row's text in the edit field, so the value is written after it.
  // Loading "AS" thus selects AS400A but still shows "AS", and a text that matches no row is shown
  // as well. A combo box that is not editable can only drop its selection.
  if (combo->isEditable()) combo->setEditText(value);
  else if (row < 0) combo->setCurrentIndex(-1);
}

void ExchangeListText(CDataExchange* pDX, int nIDC, QString& value, bool exact) {
  auto* list = PrepareAs<QListWidget>(pDX, nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = list->currentItem() ? list->currentItem()->text() : QString();
    return;
  }
  // A miss gives -1, which clears the current row, and a later save then yields an empty string.
  // After a prefix match the save returns the full row text: "qs" comes back as "QSYS".
  list->setCurrentRow(FindRow(list->count(), [list](int r) { return list->item(r)->text(); }, value, exact));
}

}  // namespace

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  auto* box = PrepareAs<QAbstractButton>(pDX, nIDC);
  auto* check = qobject_cast<QCheckBox*>(box);
  if (pDX->m_bSaveAndValidate) {
    // The partial state is asked first because isChecked is also true for a partially checked box,
    // which would otherwise be saved as 1.
    value = check != nullptr && check->checkState() == Qt::PartiallyChecked ? 2 : box->isChecked() ? 1 : 0;
  } else if (check != nullptr) {
    // Values other than 1 and 2 uncheck a QCheckBox, while the plain button below is checked by
    // any nonzero value.
    check->setCheckState(value == 2 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
  } else {
    box->setChecked(value != 0);
  }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  auto* first = PrepareAs<QRadioButton>(pDX, nIDC);
  const std::vector<QAbstractButton*> group = RadioGroup(first);
  if (!pDX->m_bSaveAndValidate) {
    QButtonGroup* buttons = first->group();
    const bool exclusive = buttons != nullptr && buttons->exclusive();
    // An exclusive QButtonGroup refuses to uncheck its checked button, just as auto-exclusive
    // does, so it is lifted while CheckOnly runs and then put back as it was. Without this,
    // loading -1 would keep the old choice.
    if (buttons != nullptr) buttons->setExclusive(false);
    CheckOnly(group, value);
    if (buttons != nullptr) buttons->setExclusive(exclusive);
    return;
  }
  // Stays -1 when no button is checked. If a group that is not exclusive has several checked, the
  // last one counts.
  value = -1;
  for (size_t i = 0; i < group.size(); ++i)
    if (group[i]->isChecked()) value = static_cast<int>(i);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  auto* combo = PrepareAs<QComboBox>(pDX, nIDC);
  // An index of -1 means no selection in both directions.
  if (pDX->m_bSaveAndValidate) index = combo->currentIndex();
  else combo->setCurrentIndex(index);
}

// The two variants differ only in loading, by prefix or by whole text. Saving reads the current
// text either way.
void DDX_CBString(CDataExchange* pDX, int nIDC, QString& value) { ExchangeComboText(pDX, nIDC, value, false); }
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, QString& value) { ExchangeComboText(pDX, nIDC, value, true); }

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  auto* list = PrepareAs<QListWidget>(pDX, nIDC);
  if (pDX->m_bSaveAndValidate) index = list->currentRow();
  else list->setCurrentRow(index);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, QString& value) { ExchangeListText(pDX, nIDC, value, false); }
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, QString& value) { ExchangeListText(pDX, nIDC, value, true); }
