// The build plan dialog's lists from the OLAP server: the applications and
// databases of the login, and the rules files, data files and calc scripts
// of the chosen database (each list read and given back to the client).
#include "CEssbaseBuildPlanDlg.h"

#include "TransferTexts.h"

#include <KvQtString.h>

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>

namespace {
constexpr UINT kNoRules = 356, kDefaultScript = 163;
}  // namespace

// A name is compared only with the one before it, so the pairs of one application must stand
// together: Sample, Sample, Demo gives Sample and Demo, sorted to Demo, Sample. The database is
// emptied because it belonged to the earlier choice; FillDatabases sets it again.
void CEssbaseBuildPlanDlg::FillApplications() {
  m_applications->clear();
  m_strDatabase.Empty();
  QStringList names;
  for (const EssDatabasePair& pair : m_pairs)
    if (names.isEmpty() || names.last().compare(KvToQString(pair.application), Qt::CaseInsensitive) != 0)
      names << KvToQString(pair.application);
  names.sort(Qt::CaseInsensitive);
  m_applications->addItems(names);
  m_applications->setCurrentIndex(names.isEmpty() ? -1 : 0);
  m_strApplication = KvToCString(m_applications->currentText());
}

void CEssbaseBuildPlanDlg::FillDatabases() {
  m_strApplication = KvToCString(m_applications->currentText());
  m_databases->clear();
  QStringList names;
  for (const EssDatabasePair& pair : m_pairs)
    if (pair.application.CompareNoCase(m_strApplication) == 0) names << KvToQString(pair.database);
  names.sort(Qt::CaseInsensitive);
  m_databases->addItems(names);
  // With no match the index is -1, the current text is empty, and so m_strDatabase ends up empty,
  // which keeps Add disabled in ListObjects.
  m_databases->setCurrentIndex(names.isEmpty() ? -1 : 0);
  m_strDatabase = KvToCString(m_databases->currentText());
}

void CEssbaseBuildPlanDlg::OnApplicationChosen() {
  m_strApplication = KvToCString(m_applications->currentText());
  GetDlgItem(IDC_ADD)->setEnabled(false);
  FillDatabases();
  ListObjects();
}

void CEssbaseBuildPlanDlg::OnDatabaseChosen() {
  m_strApplication = KvToCString(m_applications->currentText());
  m_strDatabase = KvToCString(m_databases->currentText());
  ListObjects();
}

// A failed call gives an empty vector, which callers cannot tell from a database without such
// objects. The client's memory is freed whenever a list came back, whatever the status.
std::vector<EssObject> CEssbaseBuildPlanDlg::List(std::uint32_t type) {
  std::uint16_t count = 0;
  void* list = nullptr;
  const EssStatus status = m_client->ListObjects(m_context, type, m_strApplication, m_strDatabase, &count, &list);
  std::vector<EssObject> objects = status == 0 ? ReadObjects(list, count) : std::vector<EssObject>{};
  if (list) m_client->Free(m_instance, list);
  return objects;
}

// Everything is cleared and Add disabled first, so a failed login or a missing application leaves
// empty lists and no way to add a step.
void CEssbaseBuildPlanDlg::ListObjects() {
  GetDlgItem(IDC_ADD)->setEnabled(false);
  m_dataFiles.clear();
  auto* rules = GetDlgItem<QComboBox>(IDC_RULES);
  auto* loadRules = GetDlgItem<QComboBox>(IDC_LOAD_RULES);
  auto* dataFiles = GetDlgItem<QComboBox>(IDC_DATA_FILES);
  auto* scripts = GetDlgItem<QComboBox>(IDC_SCRIPTS);
  for (QComboBox* list : {rules, loadRules, dataFiles, scripts}) list->clear();
  if (!LogIn() || m_strApplication.IsEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // This extra first entry shifts the list by one against rules: the first rules file is index 0
  // there and index 1 here.
  loadRules->addItem(TransferText(kNoRules));
  for (const EssObject& rule : List(kEssRulesFiles)) {
    rules->addItem(KvToQString(rule.name));
    loadRules->addItem(KvToQString(rule.name));
  }
  loadRules->setCurrentIndex(0);
  rules->setCurrentIndex(rules->count() > 0 ? 0 : -1);
  for (int id : {IDC_SQL_BUILD, IDC_SQL_LOAD}) GetDlgItem(id)->setEnabled(rules->count() > 0);
  // The objects are kept in the order of the list's entries, so an index in one fits the other.
  m_dataFiles = List(kEssDataFiles);
  for (const EssObject& file : m_dataFiles) dataFiles->addItem(KvToQString(file.name));
  dataFiles->setCurrentIndex(dataFiles->count() > 0 ? 0 : -1);
  for (int id : {IDC_FILE_BUILD, IDC_FILE_LOAD}) GetDlgItem(id)->setEnabled(dataFiles->count() > 0);
  // The default script comes first, so this list has an entry even when the server has no scripts.
  scripts->addItem(TransferText(kDefaultScript));
  for (const EssObject& script : List(kEssCalcScripts)) scripts->addItem(KvToQString(script.name));
  scripts->setCurrentIndex(0);
  GetDlgItem(IDC_ADD)->setEnabled(!m_strApplication.IsEmpty() && !m_strDatabase.IsEmpty());
  // Qt stacks override cursors, so each set needs its restore; the early return above comes before
  // the cursor is set.
  QApplication::restoreOverrideCursor();
}
