// Labels with an access key move the focus to the control that follows them
// in the template's reading order, as a static text does before its control.
#include "KvLabelBuddies.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>

namespace {

bool HasAccessKey(QString text) {
  text.replace("&&", QString());
  const qsizetype at = text.indexOf('&');
  return at >= 0 && at + 1 < text.size();
}

bool TakesFocus(const QWidget* widget) {
  return qobject_cast<const QLabel*>(widget) == nullptr && widget->focusPolicy() != Qt::NoFocus &&
         !widget->isHidden();
}

QWidget* FirstControlIn(QLayoutItem* item);

// The first control of a widget: itself, else the first of its layout's items.
QWidget* FirstControlOf(QWidget* widget) {
  if (TakesFocus(widget)) return widget;
  if (QLayout* layout = widget->layout())
    for (int i = 0; i < layout->count(); ++i)
      if (QWidget* control = FirstControlIn(layout->itemAt(i))) return control;
  return nullptr;
}

QWidget* FirstControlIn(QLayoutItem* item) {
  if (item == nullptr) return nullptr;
  if (QWidget* widget = item->widget()) return FirstControlOf(widget);
  if (QLayout* layout = item->layout())
    for (int i = 0; i < layout->count(); ++i)
      if (QWidget* control = FirstControlIn(layout->itemAt(i))) return control;
  return nullptr;
}

// The items after the one at index in reading order: in a form the field of
// its row, in a grid the rest of its row and then the cell below, in a box the
// following items.
std::vector<QLayoutItem*> ItemsAfter(QLayout* layout, int index) {
  std::vector<QLayoutItem*> items;
  if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    int row = 0;
    QFormLayout::ItemRole role = QFormLayout::LabelRole;
    form->getItemPosition(index, &row, &role);
    if (role == QFormLayout::LabelRole) items.push_back(form->itemAt(row, QFormLayout::FieldRole));
    return items;
  }
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    for (int c = column + columnSpan; c < grid->columnCount(); ++c) items.push_back(grid->itemAtPosition(row, c));
    items.push_back(grid->itemAtPosition(row + rowSpan, column));
    return items;
  }
  for (int i = index + 1; i < layout->count(); ++i) items.push_back(layout->itemAt(i));
  return items;
}

// The layout below top that holds item as one of its own items, and its index there.
QLayout* LayoutHolding(QLayout* top, const QLayoutItem* item, int& index) {
  for (int i = 0; i < top->count(); ++i) {
    QLayoutItem* child = top->itemAt(i);
    if (child == item) {
      index = i;
      return top;
    }
    if (QLayout* inner = child->layout())
      if (QLayout* found = LayoutHolding(inner, item, index)) return found;
  }
  return nullptr;
}

// The layout item of the widget, searched below top.
QLayoutItem* ItemOf(QLayout* top, const QWidget* widget) {
  for (int i = 0; i < top->count(); ++i) {
    QLayoutItem* child = top->itemAt(i);
    if (child->widget() == widget) return child;
    if (QLayout* inner = child->layout())
      if (QLayoutItem* found = ItemOf(inner, widget)) return found;
  }
  return nullptr;
}

// The control after the label in its layouts, looking outwards from the
// innermost one; null when the label is last.
QWidget* NextInLayouts(QLabel* label) {
  QWidget* parent = label->parentWidget();
  QLayout* top = parent != nullptr ? parent->layout() : nullptr;
  QLayoutItem* item = top != nullptr ? ItemOf(top, label) : nullptr;
  int index = -1;
  for (QLayout* layout = item != nullptr ? LayoutHolding(top, item, index) : nullptr; layout != nullptr;
       layout = item != top ? LayoutHolding(top, item, index) : nullptr) {
    for (QLayoutItem* next : ItemsAfter(layout, index))
      if (QWidget* control = FirstControlIn(next)) return control;
    item = layout;  // a layout is its own item in the layout above it
    if (layout == top) break;
  }
  return nullptr;
}

// The control whose id follows the label's, the templates' numbering.
QWidget* NextById(QLabel* label, QWidget* window) {
  bool number = false;
  const int id = label->objectName().toInt(&number);
  if (!number) return nullptr;
  QWidget* next = window->findChild<QWidget*>(QString::number(id + 1));
  return next != nullptr && TakesFocus(next) ? next : nullptr;
}

}  // namespace

void KvGiveLabelsBuddies(QWidget* window) {
  for (QLabel* label : window->findChildren<QLabel*>()) {
    // A label shown as plain text shows its "&" as it is: it has no access key.
    if (label->buddy() != nullptr || label->textFormat() == Qt::PlainText || !HasAccessKey(label->text())) continue;
    QWidget* buddy = NextInLayouts(label);
    if (buddy == nullptr) buddy = NextById(label, window);
    if (buddy != nullptr) label->setBuddy(buddy);
  }
}
