/*
 * Keeps the look of list rows in step with their items and compares two rows for sorting. An image
 * change goes through the item: its resource is set first, and the row is then redrawn from that
 * resource. The bold font is the one thing shared between calls.
 */
#include "PelListImages.h"

#include "PelListUtils.h"
#include "PelResultData.h"

#include <KvlListCtrl.h>
#include <KvlListItem.h>

#include <QFont>
#include <QPalette>
#include <QWidget>

#include <optional>

namespace {

const UINT kUnknownProfileImage = 16912;

// Empty until PelSetBoldFont first fills it; that state is what tells it to make the font.
std::optional<QFont>& BoldFont() {
  static std::optional<QFont> font;
  return font;
}

}  // namespace

void PelListSetItemImage(KvlListCtrl& list, UINT imageId, int row) { KvlListChangeImage(list, imageId, row); }

void PelListUpdateItemImage(KvlListCtrl& list, KvlListItem* item, int row) {
  // An item that is not in the list leaves row at -1, and no image is changed.
  if (row == -1) row = PelListFindItem(list, item);
  if (row >= 0) PelListSetItemImage(list, item->GetResource(), row);
}

void PelListUpdateProfileImage(KvlListCtrl& list, KvlListItem* item, int row) {
  auto* editorItem = dynamic_cast<PelListItem*>(item);
  if (editorItem == nullptr) return;
  KvlListItem* profile = editorItem->GetProfileItem();
  // The resource must be set before the update, which reads the image from the item.
  item->SetResource(profile == nullptr ? kUnknownProfileImage : profile->GetResource());
  PelListUpdateItemImage(list, item, row);
}

void PelListSetDisabledColors(KvlListCtrl& list) {
  QPalette palette = list.palette();
  const QColor face = palette.color(QPalette::Button);
  // Both base roles get the button colour, so alternating rows look alike too.
  palette.setColor(QPalette::Base, face);
  palette.setColor(QPalette::AlternateBase, face);
  list.setPalette(palette);
}

void PelSetBoldFont(QWidget* window) {
  if (!BoldFont()) {
    QFont font = window->font();
    font.setWeight(QFont::Black);
    BoldFont() = font;
  }
  window->setFont(*BoldFont());
  window->update();
}

int PelCompareItemText(KvlListItem* first, KvlListItem* second, int column) {
  if (column == 0) return first->GetString().CompareNoCase(second->GetString());
  return first->GetField(static_cast<long>(column)).CompareNoCase(second->GetField(static_cast<long>(column)));
}

int PelCompareItemValue(KvlListItem* first, KvlListItem* second, int column) {
  if (column == 0) return first->GetString().CompareNoCase(second->GetString());
  // The casts are unchecked: for columns above 0 both items must be PelListItem rows.
  const CString a = static_cast<PelListItem*>(first)->GetValue(column - 1);
  const CString b = static_cast<PelListItem*>(second)->GetValue(column - 1);
  // Reached only past the equal case: one empty value against "abc" gives 1 and goes last, while
  // two empty values compare as 0.
  if (a.IsEmpty() != b.IsEmpty()) return a.IsEmpty() ? 1 : -1;
  return a.CompareNoCase(b);
}
