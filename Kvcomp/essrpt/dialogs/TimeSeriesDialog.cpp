/*
 * Edits a time series selection: which series, and which of three sources supplies its latest
 * period. OnInitDialog fills the lists and checks the radio button of the stored source, and
 * OnSource enables only the controls of the checked one. Prompt edits gather in m_edited, apart
 * from the selection. OnOK checks the choice, then stores the series and the source. List rows
 * serve as indexes into the member and variable lists, so neither side may be reordered while the
 * dialog is open.
 */
#include "TimeSeriesDialog.h"

#include "EssPromptTexts.h"
#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssbasePromptSelections.h"
#include "EssbaseReport.h"
#include "PromptVariableDialog.h"

#include <DulPromptListVariable.h>
#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TimeSeriesDialog::TimeSeriesDialog(EssbaseReport& report, EssbaseDimension& dimension,
                                   EssbaseSelectedTimeSeries& selection, bool several, QWidget* parent)
    : CDialog(IDD, parent), m_report(report), m_dimension(dimension), m_selection(selection), m_several(several),
      m_series(KvControl<QListWidget>(this, IDC_SERIES))
{
    SetTextSource(&EssRptDialogTexts::Source());
    // Qt makes radio buttons exclusive among siblings, so the three sources share this group box
    // as parent.
    auto* latest = KvControl<QGroupBox>(this, IDC_LATEST_GROUP);
    auto* sources = new QGridLayout(latest);
    auto* fromList = KvControl<QRadioButton>(latest, IDC_FROM_LIST);
    m_latest = KvControl<QListWidget>(latest, IDC_LATEST);
    m_latest->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* fromSubstitution = KvControl<QRadioButton>(latest, IDC_FROM_SUBSTITUTION);
    m_substitution = KvControl<QComboBox>(latest, IDC_SUBSTITUTION);
    auto* fromPrompt = KvControl<QRadioButton>(latest, IDC_FROM_PROMPT);
    sources->addWidget(fromList, 0, 0, 1, 2);
    sources->addWidget(m_latest, 1, 0, 1, 2);
    sources->addWidget(fromSubstitution, 2, 0);
    sources->addWidget(m_substitution, 2, 1);
    sources->addWidget(fromPrompt, 3, 0);
    sources->addWidget(KvControl<QPushButton>(latest, IDC_PROMPT), 3, 1, Qt::AlignLeft);
    // Changing the source toggles two buttons, one off and one on, so OnSource runs twice; it
    // reads the current state afresh and may run any number of times.
    for (QRadioButton* button : {fromList, fromSubstitution, fromPrompt})
        connect(button, &QRadioButton::toggled, this, [this] { OnSource(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KvControl<QLabel>(this, IDC_SERIES_LABEL));
    layout->addWidget(m_series);
    layout->addWidget(latest);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

// Defined here, where DulPromptListVariable is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
TimeSeriesDialog::~TimeSeriesDialog() = default;

BOOL TimeSeriesDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillSeries();
    FillLatest();
    FillSubstitutionVariables();
    const int source = m_selection.GetSource();
    // Any source other than the list or the substitution variable checks the prompt button.
    const int checked = source == EssbaseSelectedTimeSeries::kLatestList     ? IDC_FROM_LIST
                        : source == EssbaseSelectedTimeSeries::kLatestSubVar ? IDC_FROM_SUBSTITUTION
                                                                             : IDC_FROM_PROMPT;
    GetDlgItem<QRadioButton>(checked)->setChecked(true);
    // Called directly too, because toggled is not sent when the button was already checked.
    OnSource();
    return TRUE;
}

void TimeSeriesDialog::FillSeries()
{
    const EssbaseMemberList& series = m_dimension.TimeSeriesMembers();
    // The first series is preselected unless the selection names another one in the list; no
    // series gives -1, which CheckChoice refuses.
    int chosen = series.IsEmpty() ? -1 : 0;
    for (int i = 0; i < series.GetSize(); ++i) {
        m_series->addItem(KvToQString(EssPromptTexts::TimeSeriesText(series[i].GetName())));
        if (series[i].GetName() == m_selection.GetMemberName())
            chosen = i;
    }
    m_series->setCurrentRow(chosen);
}

void TimeSeriesDialog::FillLatest()
{
    CString message;
    if (!m_report.QueryLeafDescendants(m_dimension, m_levelZero, message)) {
        // A failed query may not leave members behind: m_levelZero must match the list row for
        // row, because StoreSource reads it by row number. With both empty, OK under the list
        // source warns that no member is chosen.
        m_levelZero.RemoveAll();
        if (!message.IsEmpty())
            KvlMessageBox(this, message, EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
    }
    const EssbaseMemberList& latest = m_selection.LatestMembers();
    for (int i = 0; i < m_levelZero.GetSize(); ++i) {
        m_latest->addItem(KvToQString(m_levelZero[i].GetDisplayText(m_report.options.descriptionFormat)));
        m_latest->item(i)->setSelected(latest.Find(m_levelZero[i].GetName()) >= 0);
    }
}

void TimeSeriesDialog::FillSubstitutionVariables()
{
    const EssbaseSubstitutionVariableList& variables = m_report.substitutionVariables;
    int chosen = variables.IsEmpty() ? -1 : 0;
    for (int i = 0; i < variables.GetSize(); ++i) {
        m_substitution->addItem(KvToQString(variables[i].GetName()));
        if (variables[i].GetName() == m_selection.SubVar().GetName())
            chosen = i;
    }
    m_substitution->setCurrentIndex(chosen);
}

void TimeSeriesDialog::OnSource()
{
    m_latest->setEnabled(GetDlgItem<QRadioButton>(IDC_FROM_LIST)->isChecked());
    m_substitution->setEnabled(GetDlgItem<QRadioButton>(IDC_FROM_SUBSTITUTION)->isChecked());
    GetDlgItem(IDC_PROMPT)->setEnabled(GetDlgItem<QRadioButton>(IDC_FROM_PROMPT)->isChecked());
}

CString TimeSeriesDialog::ChosenSeries() const
{
    const int row = m_series->currentRow();
    return row >= 0 ? m_dimension.TimeSeriesMembers()[row].GetName() : CString();
}

// Edits a working copy, so the selection's own variable stays untouched until StoreSource. The
// first call copies the stored variable or makes a new one from the chosen series; later calls go
// on with the same copy.
void TimeSeriesDialog::OnPrompt()
{
    bool made = false;
    if (m_edited == nullptr) {
        const DulPromptListVariable* stored = m_selection.StoredVariable();
        made = stored == nullptr;
        m_edited = stored != nullptr ? std::make_unique<DulPromptListVariable>(*stored)
                                     : EssPromptTexts::MakeTimeSeriesVariable(ChosenSeries(), m_several);
    }
    PromptVariableDialog dialog(*m_edited, &m_report, &m_dimension, &m_selection, this);
    // Cancelling drops only a variable made in this call. StoreSource then makes one from the
    // series chosen at that time, not from the one current when the prompt was opened.
    if (dialog.DoModal() != IDOK && made)
        m_edited.reset();
}

BOOL TimeSeriesDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<int>(wParam) != IDC_PROMPT)
        return CDialog::OnCommand(wParam, lParam);
    OnPrompt();
    return TRUE;
}

void TimeSeriesDialog::Warn(unsigned text, QWidget* focus)
{
    focus->setFocus();
    KvlMessageBox(this, EssRptTexts::Load(text), EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
}

bool TimeSeriesDialog::CheckChoice()
{
    if (m_series->currentRow() < 0) {
        Warn(kEssRptNoTimeSeries, m_series);
        return false;
    }
    if (!GetDlgItem<QRadioButton>(IDC_FROM_LIST)->isChecked())
        return true;
    const qsizetype chosen = m_latest->selectedItems().size();
    // The list allows a multiple selection even when m_several is false, so the limit is enforced
    // here: two members then give kEssRptOnlyOneMember, none gives kEssRptNoLatestMember.
    if (chosen == 0 || (chosen > 1 && !m_several)) {
        Warn(chosen == 0 ? kEssRptNoLatestMember : kEssRptOnlyOneMember, m_latest);
        return false;
    }
    return true;
}

void TimeSeriesDialog::StoreSource()
{
    if (GetDlgItem<QRadioButton>(IDC_FROM_LIST)->isChecked()) {
        m_selection.SetSource(EssbaseSelectedTimeSeries::kLatestList);
        m_selection.LatestMembers().RemoveAll();
        // Walking the rows stores the members in list order, whatever order they were clicked in.
        for (int i = 0; i < m_latest->count(); ++i)
            if (m_latest->item(i)->isSelected())
                m_selection.LatestMembers().Add(m_levelZero[i]);
        m_selection.SetVariable(nullptr);
    } else if (GetDlgItem<QRadioButton>(IDC_FROM_SUBSTITUTION)->isChecked()) {
        m_selection.SetSource(EssbaseSelectedTimeSeries::kLatestSubVar);
        const int chosen = m_substitution->currentIndex();
        if (chosen >= 0)
            m_selection.SubVar() = m_report.substitutionVariables[chosen];
    } else {
        m_selection.SetSource(EssbaseSelectedTimeSeries::kLatestPrompt);
        // An edited variable goes first, then the one already stored, which simply stays; only
        // when there is neither is a new one made. The move empties m_edited.
        if (m_edited != nullptr)
            m_selection.SetVariable(std::move(m_edited));
        else if (m_selection.StoredVariable() == nullptr)
            m_selection.SetVariable(EssPromptTexts::MakeTimeSeriesVariable(ChosenSeries(), m_several));
    }
}

void TimeSeriesDialog::OnOK()
{
    if (!CheckChoice())
        return;
    // CheckChoice has ruled out row -1, so the index is valid here.
    m_selection.SetSeries(m_dimension.TimeSeriesMembers()[m_series->currentRow()]);
    StoreSource();
    EndDialog(IDOK);
}
