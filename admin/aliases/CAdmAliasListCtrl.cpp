#include "CAdmAliasListCtrl.h"

#include "AdmAliasTexts.h"
#include "CAdmAliasResultData.h"

#include <KvQtString.h>
#include <PelFilters.h>
#include <PelListImages.h>

#include <QHeaderView>
#include <QItemSelectionModel>

CAdmAliasListCtrl::CAdmAliasListCtrl(QWidget* parent) : KvlListCtrl(parent) {
  Model()->SetTextSource([this](KvlListItem* item, int column) { return RowText(item, column); });
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(this, &QAbstractItemView::doubleClicked, this, [this] {
    if (m_onEdit && selectionModel()->hasSelection()) m_onEdit();
  });
}

QString CAdmAliasListCtrl::RowText(KvlListItem* item, int column) {
  auto* alias = dynamic_cast<PelListItem*>(item);
  if (alias == nullptr) return column == 0 ? KvToQString(item->GetString()) : QString();
  if (m_keyColumn == -2 || (m_keyColumn == -1 && model()->columnCount() > 0)) {
    // The object column is found once by its heading.
    const QString objectHeading = KvToQString(AdmAliasText(kAdmAliasObjectHeading));
    m_keyColumn = -1;
    for (int c = 0; c < model()->columnCount(); ++c)
      if (model()->headerData(c, Qt::Horizontal).toString() == objectHeading) m_keyColumn = c;
  }
  const CString text = alias->GetValue(column);
  return KvToQString(column == m_keyColumn ? PelReverseObjectPath(text) : text);
}

CAdmAliasListItem* CAdmAliasListCtrl::GetItem(int row) {
  return row >= 0 && row < GetItemCount() ? dynamic_cast<CAdmAliasListItem*>(GetListItem(row)) : nullptr;
}

void CAdmAliasListCtrl::GetItemTexts(int row, CString& alias, CString& description, CString& language) {
  CAdmAliasListItem* item = GetItem(row);
  if (item == nullptr) return;
  alias = item->GetAlias();
  description = item->GetDescription();
  language = item->GetLanguage();
  if (language.IsEmpty()) language = "*SYSVAL";
}

void CAdmAliasListCtrl::RefreshRow(int row) {
  CAdmAliasListItem* item = GetItem(row);
  if (item == nullptr) return;
  PelListUpdateItemImage(*this, item, row);
  Model()->Refresh(Model()->index(row, 0));
}
