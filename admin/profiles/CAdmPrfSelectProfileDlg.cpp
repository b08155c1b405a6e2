/*
 * Lets the user pick one profile from a cached list and returns its name in m_strChosenName. An
 * Offer method must run before DoModal: it stores the source, the title and the items that
 * OnInitDialog then shows. In between, the caller may still remove entries from m_offered. OK, a
 * double click and the selection handler all depend on a selected row.
 */
#include "CAdmPrfSelectProfileDlg.h"

#include "AdmPrfValues.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlConnection.h>
#include <KvlListCtrl.h>
#include <KvlProfileManager.h>
#include <PelListSearch.h>
#include <PelListUtils.h>

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kUsersTitle = 7633;
constexpr UINT kGroupsTitle = 7634;
constexpr UINT kProfilesTitle = 7007;

}  // namespace

CAdmPrfSelectProfileDlg::CAdmPrfSelectProfileDlg(QWidget* parent) : PelDataDialog(IDD, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* source = KvControl<QLabel>(this, IDC_SOURCE);
  source->setTextFormat(Qt::PlainText);
  layout->addWidget(source);
  QLineEdit* search = PelAddSearchField(layout, this, IDC_SEARCH);
  m_list = KvControl<KvlListCtrl>(this, IDC_LIST);
  layout->addWidget(m_list);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  // textEdited fires only for the user's typing. The old selection is cleared first, so text
  // without a match leaves nothing selected and OK disabled.
  QObject::connect(search, &QLineEdit::textEdited, this, [this](const QString& text) {
    PelListDeselectAll(*m_list);
    PelListSelectByPrefix(*m_list, KvToCString(text), TRUE);
  });
  QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
    if (PelListGetFirstSelectedData(*m_list) != nullptr) OnOK();
  });
}

// Keeps its own copy of the source for the heading in OnInitDialog. Emptying m_offered first keeps
// a second call from mixing two kinds of profiles.
void CAdmPrfSelectProfileDlg::Offer(const KvlDatasource& datasource, UINT titleId, int kind) {
  m_datasource = datasource;
  m_titleId = titleId;
  m_offered.RemoveAll();
  // The cached list as it is: reading it again would retire the items the
  // editors' lists show and drop their pending moves.
  KvlProfileManager::GetObjectA()->GetListItems(m_datasource, nullptr, kind, nullptr, 0, m_offered, 2, nullptr,
                                                 nullptr);
}

void CAdmPrfSelectProfileDlg::OfferUsers(const KvlDatasource& datasource) {
  Offer(datasource, kUsersTitle, KvlProfileManager::kAllUsers);
}

void CAdmPrfSelectProfileDlg::OfferGroups(const KvlDatasource& datasource) {
  Offer(datasource, kGroupsTitle, KvlProfileManager::kAllGroups);
}

void CAdmPrfSelectProfileDlg::OfferProfiles(const KvlDatasource& datasource) {
  Offer(datasource, kProfilesTitle, KvlProfileManager::kAllProfiles);
}

BOOL CAdmPrfSelectProfileDlg::OnInitDialog() {
  CString name;
  m_datasource.GetDatasourceName(name);
  const KvlConnection* connection = m_datasource.GetConnection();
  const CString user = connection != nullptr ? connection->GetUser() : CString();
  // Shows for example "HOST (USER)", or "HOST ()" when the source has no connection.
  GetDlgItem<QLabel>(IDC_SOURCE)->setText(KvToQString(name + " (" + user + ")"));
  const BOOL result = PelDataDialog::OnInitDialog();
  setWindowTitle(KvResources::LoadString(m_titleId));
  PelListSetManagerColumns(*KvlProfileManager::GetObjectA(), *m_list, TRUE);
  m_list->LoadNewItems(m_offered, nullptr);
  // Connected only after the list is loaded, so the direct call below gives OK its first state.
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateOk(); });
  UpdateOk();
  return result;
}

void CAdmPrfSelectProfileDlg::UpdateOk() {
  GetDlgItem<QPushButton>(IDOK)->setEnabled(PelListGetFirstSelectedData(*m_list) != nullptr);
}

// Without a selection the dialog stays open. If several rows are selected, only the first one's
// name is returned.
void CAdmPrfSelectProfileDlg::OnOK() {
  m_chosen.RemoveAll();
  m_list->GetSelections(m_chosen);
  if (m_chosen.GetSize() == 0) return;
  m_strChosenName = AdmPrfItemName(m_chosen[0]);
  EndDialog(IDOK);
}
