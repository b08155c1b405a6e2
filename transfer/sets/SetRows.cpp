/*
 * Draws a set's row from its container entry each time the list asks, so a changed name or flag
 * needs no copying into the row. Only the picture is stored, which is why UpdateImage must be
 * called when the build plan flag changes. The two column functions set up the list and later
 * widen its name column.
 */
#include "SetRows.h"

#include "TransferTexts.h"

#include <KvlListCtrl.h>

#include <QHeaderView>

namespace {

constexpr UINT kSetsHeading = 217;
constexpr UINT kIdHeading = 16970;
constexpr UINT kEnabledHeading = 16971;
constexpr UINT kYes = 186;
constexpr UINT kNo = 187;
constexpr int kMargin = 25;

}  // namespace

SetRow::SetRow(const ContainerItem* set) : m_set(set) { UpdateImage(); }

void SetRow::UpdateImage() {
  SetResource((m_set->m_nFlags & ContainerItem::HasBuildPlan) ? kPlanImage : kSetImage);
}

CString SetRow::IdText(const ContainerItem& set) {
  CString text;
  // Set 12 with build plan 7 reads "12 (7)"; without the flag it reads "12".
  if (set.m_nFlags & ContainerItem::HasBuildPlan)
    text.Format("%ld (%ld)", set.m_nObjectId, set.m_nBuildPlanId);
  else
    text.Format("%ld", set.m_nObjectId);
  return text;
}

const CString& SetRow::GetField(long column) {
  // The returned reference is to m_text, so the next call on this row overwrites it.
  GetField(column, m_text);
  return m_text;
}

BOOL SetRow::GetField(long column, CString& value) const {
  if (column == 1)
    value = IdText(*m_set);
  else if (column == 2)
    value = TransferString((m_set->m_nFlags & ContainerItem::Enabled) ? kYes : kNo);
  else
    value = m_set->m_strName;
  return value.IsEmpty() ? FALSE : TRUE;
}

void AddSetColumns(KvlListCtrl& list) {
  list.setRootIsDecorated(false);
  const QFontMetrics metrics = list.fontMetrics();
  int column = 0;
  for (UINT heading : {kSetsHeading, kIdHeading, kEnabledHeading}) {
    list.InsertColumn(column, TransferString(heading), metrics.horizontalAdvance(TransferText(heading)) + kMargin);
    ++column;
  }
  list.ClearColumnIndexes();
  for (int i = 0; i < column; ++i) list.AddColumnIndex(i);
  // The set's id and whether it is enabled are centred under their headings.
  list.Model()->SetColumnAlignment(1, Qt::AlignHCenter);
  list.Model()->SetColumnAlignment(2, Qt::AlignHCenter);
}

void FitSetNames(KvlListCtrl& list, const ContainerList& sets) {
  const QFontMetrics metrics = list.fontMetrics();
  // Starting from the present width means the column never shrinks: at 125 pixels a 90-pixel name
  // leaves 125, a 140-pixel name gives 165.
  int widest = list.header()->sectionSize(0) - kMargin;
  for (int i = 0; i < sets.GetSize(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(KvToQString(sets[i]->m_strName)));
  list.header()->resizeSection(0, widest + kMargin);
}
