/*
 * Asks for library or table, runs the sheet that PelEntries() supplies for that choice, and passes
 * the rows chosen there to AddFavorite.
 */
#include "PelFavoriteChooserDlg.h"

#include "PelEntryPoints.h"

#include <KvlDataClassManager.h>
#include <KvlListItemArray.h>

#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kNotAvailable = 161;

}  // namespace

PelFavoriteChooserDlg::PelFavoriteChooserDlg(KvlDatasourceListItem* item, QWidget* parent)
    : PelDialog(IDD, parent), m_pDatasourceItem(item) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QRadioButton>(this, IDC_LIBRARY));
  layout->addWidget(KvControl<QRadioButton>(this, IDC_TABLE));
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

void PelFavoriteChooserDlg::DoDataExchange(CDataExchange* pDX) { DDX_Radio(pDX, IDC_LIBRARY, m_nChoice); }

void PelFavoriteChooserDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  auto sheet = PelEntries().favoriteSheet;
  // The entry can be null; the user then gets a message and nothing is added.
  if (sheet == nullptr) {
    AfxMessageBox(kNotAvailable, MB_OK);
    return;
  }
  KvlListItemArray chosen;
  // A cancelled sheet or an empty choice adds nothing.
  if (sheet(this, m_nChoice, m_pDatasourceItem, chosen) && chosen.GetSize() > 0)
    KvlDataClassManager::GetObjectA()->AddFavorite(chosen, 1);
}
