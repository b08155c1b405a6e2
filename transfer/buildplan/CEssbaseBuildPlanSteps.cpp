// The build plan dialog's operations: the layout of the chosen kind, the
// step list in run order, a step shown in the controls, and steps added,
// changed, removed and moved within their application's run.
#include "CEssbaseBuildPlanDlg.h"

#include "BuildPlanLayout.h"
#include "CListToolBar.h"
#include "TransferTexts.h"

#include <KvQtString.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

// Stores the kind in m_nKind, which AddFromControls reads later to pick the controls a step is
// made from, then shows what the kind's layout names. A file data load shows the load rules and
// the data files; a calc script shows the scripts list alone.
void CEssbaseBuildPlanDlg::ChooseOperation(int kind) {
  m_nKind = kind;
  const OperationLayout& layout = LayoutOfOperation(kind);
  for (int other = 0; other < 6; ++other)
    GetDlgItem<QRadioButton>(LayoutOfOperation(other).radio)->setChecked(other == kind);
  auto* first = GetDlgItem<QLabel>(IDC_FIRST_LABEL);
  first->setText(TransferText(layout.firstLabel));
  for (int id : {IDC_CLEAR_KINDS, IDC_RULES, IDC_LOAD_RULES, IDC_SCRIPTS}) {
    GetDlgItem(id)->setVisible(id == layout.firstList);
    GetDlgItem(id)->setEnabled(id == layout.firstList);
  }
  first->setBuddy(GetDlgItem(layout.firstList));
  auto* second = GetDlgItem<QLabel>(IDC_SECOND_LABEL);
  const bool file = layout.secondLabel != 0;
  if (file) second->setText(TransferText(layout.secondLabel));
  second->setVisible(file);
  second->setBuddy(GetDlgItem(IDC_DATA_FILES));
  GetDlgItem(IDC_DATA_FILES)->setVisible(file);
  GetDlgItem(IDC_DATA_FILES)->setEnabled(file);
}

int CEssbaseBuildPlanDlg::SelectedStep() const {
  // Answers -1 with no current row and also for a row past the plan's steps, so a row that is not
  // negative can index m_steps.
  const int row = m_steps->currentRow();
  return row >= 0 && row < static_cast<int>(m_plan.m_steps.size()) ? row : -1;
}

void CEssbaseBuildPlanDlg::FillSteps() {
  // Read before clear(), which drops the current row. A kept row past the new end falls back to 0:
  // with three steps left, 1 stays 1 and 4 becomes 0.
  const int kept = m_steps->currentRow();
  const QSignalBlocker quiet(m_steps);
  m_steps->clear();
  for (const auto& step : m_plan.m_steps) m_steps->addItem(KvToQString(StepText(*step)));
  m_steps->setCurrentRow(kept >= 0 && kept < m_steps->count() ? kept : (m_steps->count() > 0 ? 0 : -1));
  ShowStep();
  GetDlgItem(IDC_MODIFY)->setEnabled(!m_plan.m_steps.empty());
}

void CEssbaseBuildPlanDlg::SelectIn(QComboBox* list, const CString& text) {
  list->setCurrentIndex(list->findText(KvToQString(text)));
}

// Works from the outside in: application, database, object lists, operation, then the names,
// because a name can only be selected once the lists hold its database's objects.
void CEssbaseBuildPlanDlg::ShowStep() {
  const int row = SelectedStep();
  for (UINT command : {ID_REMOVE, ID_UP, ID_DOWN}) m_toolBar->EnableButton(command, false);
  if (row < 0) {
    GetDlgItem(IDC_MODIFY)->setEnabled(false);
    return;
  }
  const CBuildPlanStep& step = *m_plan.m_steps[row];
  m_toolBar->EnableButton(ID_REMOVE, true);
  const bool otherApp = step.m_strApp.CompareNoCase(m_strApplication) != 0;
  if (otherApp) {
    SelectIn(m_applications, step.m_strApp);
    FillDatabases();
  }
  const bool otherDb = step.m_strDb.CompareNoCase(m_strDatabase) != 0;
  if (otherDb) {
    SelectIn(m_databases, step.m_strDb);
    m_strDatabase = KvToCString(m_databases->currentText());
  }
  if (otherApp || otherDb) ListObjects();
  GetDlgItem<QCheckBox>(IDC_CONTINUE)->setChecked(step.m_bContinueOnError != 0);
  ChooseOperation(step.m_nStepType);
  auto* rules = GetDlgItem<QComboBox>(IDC_RULES);
  auto* loadRules = GetDlgItem<QComboBox>(IDC_LOAD_RULES);
  auto* files = GetDlgItem<QComboBox>(IDC_DATA_FILES);
  bool modifiable = true;
  switch (step.m_nStepType) {
    case CBuildPlanStep::SqlDataLoad:
    case CBuildPlanStep::SqlDimensionBuild:
      SelectIn(rules, step.m_strRule);
      modifiable = !step.m_strRule.IsEmpty();
      break;
    case CBuildPlanStep::FileDataLoad:
      SelectIn(files, step.m_strObjRef);
      // Row 0 is "*None", stored as an empty rule; AddFromControls does the reverse and stores a
      // name only from row 1 on.
      if (step.m_strRule.IsEmpty()) loadRules->setCurrentIndex(0);
      else SelectIn(loadRules, step.m_strRule);
      modifiable = !step.m_strObjRef.IsEmpty();
      break;
    case CBuildPlanStep::FileDimensionBuild:
      SelectIn(files, step.m_strObjRef);
      SelectIn(rules, step.m_strRule);
      modifiable = !step.m_strObjRef.IsEmpty();
      break;
    case CBuildPlanStep::CalcScript: {
      auto* scripts = GetDlgItem<QComboBox>(IDC_SCRIPTS);
      if (step.m_strRule.IsEmpty()) scripts->setCurrentIndex(0);
      else SelectIn(scripts, step.m_strRule);
      break;
    }
    default:
      // AddFromControls takes the option from m_nClearOption and not from the list, so both are
      // set. Option 2 is row 0, 3 is row 1 and any other value row 2.
      m_nClearOption = step.m_nObjType;
      GetDlgItem<QComboBox>(IDC_CLEAR_KINDS)->setCurrentIndex(step.m_nObjType == 2 ? 0 : step.m_nObjType == 3 ? 1 : 2);
  }
  GetDlgItem(IDC_MODIFY)->setEnabled(modifiable);
  // Tests the bounds first, as row - 1 and row + 1 may lie outside the plan. With applications
  // APP1, APP2, APP1 and row 0, neither move is offered: -1 is out of range and row 1 is of APP2.
  auto sameApp = [this, &step](int other) {
    return other >= 0 && other < static_cast<int>(m_plan.m_steps.size()) &&
           m_plan.m_steps[other]->m_strApp.CompareNoCase(step.m_strApp) == 0;
  };
  m_toolBar->EnableButton(ID_UP, sameApp(row - 1));
  m_toolBar->EnableButton(ID_DOWN, sameApp(row + 1));
}

void CEssbaseBuildPlanDlg::AddFromControls() {
  GetDlgItem(IDC_MODIFY)->setEnabled(true);
  const auto text = [this](int id) { return KvToCString(GetDlgItem<QComboBox>(id)->currentText()); };
  // m_dataFiles runs parallel to the rows of the list, so the row gives the file's type; -1 stands
  // for no file chosen.
  const int fileIndex = GetDlgItem<QComboBox>(IDC_DATA_FILES)->currentIndex();
  const long fileType = fileIndex >= 0 && fileIndex < static_cast<int>(m_dataFiles.size())
                            ? static_cast<long>(m_dataFiles[fileIndex].type)
                            : -1;
  long option = -1;
  CString object1, object2;
  switch (m_nKind) {
    case CBuildPlanStep::SqlDataLoad:
    case CBuildPlanStep::SqlDimensionBuild: object2 = text(IDC_RULES); break;
    case CBuildPlanStep::FileDataLoad:
      option = fileType;
      object1 = text(IDC_DATA_FILES);
      if (GetDlgItem<QComboBox>(IDC_LOAD_RULES)->currentIndex() > 0) object2 = text(IDC_LOAD_RULES);
      break;
    case CBuildPlanStep::FileDimensionBuild:
      option = fileType;
      object1 = text(IDC_DATA_FILES);
      object2 = text(IDC_RULES);
      break;
    case CBuildPlanStep::CalcScript:
      if (GetDlgItem<QComboBox>(IDC_SCRIPTS)->currentIndex() > 0) object2 = text(IDC_SCRIPTS);
      break;
    default: option = m_nClearOption;
  }
  const BOOL goOn = GetDlgItem<QCheckBox>(IDC_CONTINUE)->isChecked();
  // AddStep answers where it put the step, which need not be the end; the list row goes in at the
  // same index to keep rows and m_steps parallel.
  const int at = m_plan.AddStep(m_nKind, m_strApplication, m_strDatabase, goOn, option, object1, object2);
  {
    const QSignalBlocker quiet(m_steps);
    m_steps->insertItem(at, KvToQString(StepText(*m_plan.m_steps[at])));
    m_steps->setCurrentRow(at);
  }
  ShowStep();
}

// Replaces the selected step by removing it and adding a new one from the controls; without a
// selection it only adds.
void CEssbaseBuildPlanDlg::Modify() {
  const int row = SelectedStep();
  if (row >= 0) {
    // A step of another application joins that application's run.
    const bool sameApp = m_plan.m_steps[row]->m_strApp.CompareNoCase(m_strApplication) == 0;
    m_plan.RemoveStep(row);
    {
      const QSignalBlocker quiet(m_steps);
      delete m_steps->takeItem(row);
    }
    if (sameApp) {
      AddFromControls();
      // AddFromControls left the new step current. If it went to 2 and the old one was at 1,
      // MoveStep(2, 1) puts it back in the old place.
      const int at = SelectedStep();
      if (at != row) {
        m_plan.MoveStep(at, row);
        FillSteps();
        m_steps->setCurrentRow(row);
      }
      return;
    }
  }
  AddFromControls();
}

void CEssbaseBuildPlanDlg::RemoveStep() {
  const int row = SelectedStep();
  if (row < 0) return;
  m_plan.RemoveStep(row);
  {
    const QSignalBlocker quiet(m_steps);
    delete m_steps->takeItem(row);
    // Selects the step that moved up into the gap, or the new last one: removing row 2 of three
    // gives min(2, 1) = 1, and removing the only step gives -1.
    m_steps->setCurrentRow(std::min(row, m_steps->count() - 1));
  }
  if (m_steps->count() == 0) GetDlgItem(IDC_MODIFY)->setEnabled(false);
  ShowStep();
}

void CEssbaseBuildPlanDlg::MoveStep(int step) {
  const int from = SelectedStep(), to = from + step;
  if (from < 0 || !m_plan.MoveStep(from, to)) return;
  const QSignalBlocker quiet(m_steps);
  // takeItem runs first, so the target row counts in the shortened list: moving B down in A, B, C
  // leaves A, C, and inserting at 2 gives A, C, B.
  m_steps->insertItem(to, m_steps->takeItem(from));
  m_steps->setCurrentRow(to);
  ShowStep();
}
