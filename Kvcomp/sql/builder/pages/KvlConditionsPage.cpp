// KvlConditionsPage: the page's controls, its activation and leaving, the
// condition list's lines and the one contiguous range of lines selected in
// it, and the states of its buttons. The commands on lines are in
// KvlConditionsPageLines.cpp.
#include "KvlConditionsPage.h"
#include "KvlQuerySheet.h"

#include "BuilderTexts.h"
#include "DulListBoxes.h"
#include "DulPreParser.h"
#include "DulSelectDataSource.h"
#include "DulSelectStatement.h"
#include "KvlConditionBuilder.h"
#include "KvlDialogAttributes.h"
#include "KvlSubQuery.h"

#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// The And and Group buttons' two labels each.
constexpr unsigned kOrLabel = 18016, kAndLabel = 18017, kGroupLabel = 18018, kUngroupLabel = 18019;

} // namespace

// Shows the statement's conditions as a list beneath the builder that makes new ones. Activating
// the page copies the conditions of the first SELECT into a search list, and leaving it writes
// them back. The list box allows any selection, but the page reduces it to one range, held as
// first and last line, from which the states of the buttons and the bar are derived. A tracking
// flag keeps the page's own changes to the selection from being handled as the user's.
KvlConditionsPage::KvlConditionsPage(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                     PropertiesCallback callback)
    : KvlPropertyPage(IDD),
      m_builder(std::make_unique<KvlConditionBuilder>(attributes, statement, this, KvWnd(this))),
      m_list(KvControl<QListWidget>(this, IDC_CONDITIONS)), m_statement(statement), m_attributes(attributes),
      m_callback(callback)
{
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Without this Enter could press one of these buttons instead of the sheet's default button.
    for (int id : {IDC_ADD, IDC_EXPRESSION, IDC_EDIT, IDC_AND, IDC_NOT, IDC_GROUP})
        KvControl<QPushButton>(this, id)->setAutoDefault(false);
    // Add stays off until the builder's change handler, set in OnInitDialog, decides otherwise.
    GetDlgItem(IDC_ADD)->setEnabled(false);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_tracking)
            OnSelchangeConditions();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });
    Layout();
}

KvlConditionsPage::~KvlConditionsPage()
{
    // A page that was never initialized has no column widths worth storing.
    if (IsInitialized())
        m_builder->StoreWidths();
    // The handler captures this page, so it is removed before the page's members are destroyed.
    m_builder->SetChangeHandler(nullptr);
    // The controls go after this object: none may reach it on its way out.
    for (QWidget* control : findChildren<QWidget*>())
        control->blockSignals(true);
}

// The builder's controls above with Add and Expression... beside them, and
// the condition list below with its buttons and, over it, room for its bar.
void KvlConditionsPage::Layout()
{
    auto* page = new QVBoxLayout(this);
    auto* builder = new QHBoxLayout;
    builder->addLayout(m_builder->Layout(), 1);
    auto* adds = new QVBoxLayout;
    adds->addStretch(1);
    adds->addWidget(GetDlgItem(IDC_ADD));
    adds->addWidget(GetDlgItem(IDC_EXPRESSION));
    builder->addLayout(adds);
    page->addLayout(builder);
    auto* label = KvControl<QLabel>(this, IDC_CONDITIONS_LABEL);
    // As the label's buddy the list gets the focus when the label's shortcut key is pressed.
    label->setBuddy(m_list);
    // The bar stands right of the label, over the list.
    label->setMinimumHeight(26);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    page->addWidget(label);
    auto* lines = new QHBoxLayout;
    lines->addWidget(m_list, 1);
    auto* commands = new QVBoxLayout;
    for (int id : {IDC_EDIT, IDC_AND, IDC_NOT, IDC_GROUP})
        commands->addWidget(GetDlgItem(id));
    commands->addStretch(1);
    lines->addLayout(commands);
    page->addLayout(lines, 1);
}

KvlSubQuery& KvlConditionsPage::FirstSubQuery() const
{
    return m_statement.SubQueryAt(0);
}

// Replaces the page's copy, so changes not yet written back would be lost.
void KvlConditionsPage::ReadSearchList()
{
    FirstSubQuery().GetSearchList(m_searchList);
}

void KvlConditionsPage::WriteSearchList()
{
    FirstSubQuery().ReplaceSearchList(m_searchList);
}

BOOL KvlConditionsPage::IsValid() const
{
    return KvlAppliesWithColumns(m_statement, m_attributes);
}

BOOL KvlConditionsPage::OnInitDialog()
{
    ReadSearchList();
    KvlPropertyPage::OnInitDialog();
    m_builder->InitDialog();
    // Set after InitDialog, so the builder's own setup does not call EnableAdd through the
    // handler.
    m_builder->SetChangeHandler([this] { EnableAdd(); });
    // The bar is told whether a properties callback exists, the same condition that CommandState
    // needs for that command.
    m_bar.CreateBoxBar(m_list, m_callback != nullptr);
    return TRUE;
}

BOOL KvlConditionsPage::OnSetActive()
{
    if (!KvlPropertyPage::OnSetActive())
        return FALSE;
    DulDataSource* source = nullptr;
    // Without a data source the page refuses to become active, and its list is left as it was.
    if (!GetSelectDataSource(&m_statement, source))
        return FALSE;
    // Other pages may have changed the statement since the last visit, so the copy is read afresh.
    ReadSearchList();
    m_builder->SetDataSource(source);
    // A last line below the first is an empty range, so no line is selected.
    ResetConditionList(0, -1);
    return TRUE;
}

BOOL KvlConditionsPage::OnKillActive()
{
    // The copy is written back before the base class handles the leaving, so the statement is
    // already up to date then.
    WriteSearchList();
    return KvlPropertyPage::OnKillActive();
}

BOOL KvlConditionsPage::OnApply()
{
    // With no callback to ask, applying succeeds; otherwise a nonzero answer from the callback
    // means success.
    if (m_attributes.ApplyCallbackFunction() == nullptr)
        return TRUE;
    return m_attributes.ApplyCallbackFunction()(m_statement, m_attributes.ApplyParam(), KvWnd(this)) != 0 ? TRUE
                                                                                                           : FALSE;
}

void KvlConditionsPage::ResetConditionList(int first, int last)
{
    BeginWaiting();
    // Clearing and selecting emit selection signals; handled midway, they would compare a
    // half-built list with the old range.
    m_tracking = true;
    m_list->clear();
    const DulPreParser parser;
    int longest = 0;
    const int count = Count();
    for (int line = 0; line < count; ++line) {
        CString text;
        if (m_attributes.ShowDescriptions())
            m_searchList.GetDescriptedElementAt(line, text, 0);
        else
            m_searchList.GetDisplayElementAt(line, text, 0);
        longest = std::max(longest, text.GetLength());
        m_list->addItem(KvToQString(parser.AddInternationalSeparators(text)));
    }
    SetListBoxScrollWidth(longest, *m_list);
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    for (int line = first; line <= last; ++line)
        m_list->item(line)->setSelected(true);
    // NoUpdate moves the current line, where the keyboard continues, without changing the
    // selection just made.
    if (last >= first)
        m_list->setCurrentRow(last, QItemSelectionModel::NoUpdate);
    // The tracking starts afresh from what is selected now.
    m_first = std::clamp(first, 0, std::max(count - 1, 0));
    // A last line one below the first is how the empty range is held. OnSelchangeConditions then
    // accepts the new selection instead of comparing it with the old one.
    m_last = m_first - 1;
    m_tracking = false;
    // The signals were ignored during the rebuild, so the range and the buttons are brought up to
    // date by hand.
    OnSelchangeConditions();
    EndWaiting();
}

// The selection stays one range: lines selected apart from it replace it.
void KvlConditionsPage::OnSelchangeConditions()
{
    std::vector<int> selected;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        selected.push_back(index.row());
    // Qt gives the selected rows in no fixed order, and the tests below need them ascending.
    std::sort(selected.begin(), selected.end());
    const int n = static_cast<int>(selected.size());
    if (n == 0) {
        // The first line is kept within the list even with nothing selected; in an empty list it
        // is 0 and the last line is -1.
        m_first = std::clamp(m_first, 0, std::max(Count() - 1, 0));
        m_last = m_first - 1;
    } else if (selected.back() - selected.front() == n - 1 || SelectionCount() == 0) {
        m_first = selected.front();
        m_last = m_first + n - 1;
    } else {
        // The lines new to the selection, else the run the old range starts.
        std::vector<int> added;
        for (int line : selected)
            if (line < m_first || line > m_last)
                added.push_back(line);
        if (added.empty() || added.back() - added.front() != static_cast<int>(added.size()) - 1) {
            added.clear();
            for (int line : selected)
                if (added.empty() || line == added.back() + 1)
                    added.push_back(line);
        }
        m_first = added.front();
        m_last = added.back();
        // Each deselection emits the signal that leads here; the flag prevents a nested call while
        // the range is being enforced.
        m_tracking = true;
        for (int line : selected)
            if (line < m_first || line > m_last)
                m_list->item(line)->setSelected(false);
        m_tracking = false;
    }
    UpdateButtons();
}

void KvlConditionsPage::UpdateButtons()
{
    const int n = SelectionCount();
    const bool one = n == 1;
    // Grouping is asked about only for two or more lines; for a single line Not depends on the
    // count alone.
    const bool grouped = n > 1 && m_searchList.PredicatesAreGrouped(m_first, m_last);
    const Conjunction conjunction = one ? m_searchList.GetConjunctionAt(m_first) : ConjunctionNone;
    GetDlgItem(IDC_EDIT)->setEnabled(one);
    // A line without a conjunction has nothing to switch between And and Or.
    GetDlgItem(IDC_AND)->setEnabled(one && conjunction != ConjunctionNone);
    GetDlgItem(IDC_NOT)->setEnabled(one || grouped);
    GetDlgItem(IDC_GROUP)->setEnabled(n > 1 && m_searchList.PredicatesAreGroupable(m_first, m_last));
    // The labels name what a press will do: a line joined by Or offers And, and a selected group
    // offers Ungroup.
    SetDlgItemText(IDC_AND, KvToQString(builder_texts::Text(conjunction == ConjunctionOr ? kAndLabel : kOrLabel)));
    SetDlgItemText(IDC_GROUP, KvToQString(builder_texts::Text(grouped ? kUngroupLabel : kGroupLabel)));
    m_bar.UpdateBar();
}

BOOL KvlConditionsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (static_cast<int>(wParam)) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_EXPRESSION: OnExpression(); return TRUE;
    case IDC_EDIT: OnEdit(); return TRUE;
    case IDC_AND: OnAnd(); return TRUE;
    case IDC_NOT: OnNot(); return TRUE;
    case IDC_GROUP: OnGroup(); return TRUE;
    case KvlDlgToolBar::kRemove: OnRemove(); return TRUE;
    case KvlDlgToolBar::kMoveUp: OnMoveUp(); return TRUE;
    case KvlDlgToolBar::kMoveDown: OnMoveDown(); return TRUE;
    case KvlDlgToolBar::kProperties: OnProperties(); return TRUE;
    default: return KvlPropertyPage::OnCommand(wParam, lParam);
    }
}

// 1 enables, 2 disables, 0 for a command that is not the bar's.
int KvlConditionsPage::CommandState(UINT id) const
{
    const bool one = SelectionCount() == 1;
    bool on = false;
    switch (id) {
    case KvlDlgToolBar::kRemove: on = SelectionCount() > 0; break;
    case KvlDlgToolBar::kMoveUp: on = one && CanMove(m_first - 1); break;
    case KvlDlgToolBar::kMoveDown: on = one && CanMove(m_first); break;
    // Properties needs exactly one line and a callback to show them.
    case KvlDlgToolBar::kProperties: on = one && m_callback != nullptr; break;
    default: return 0;
    }
    return on ? 1 : 2;
}

bool KvlConditionsPage::event(QEvent* event)
{
    if (auto* message = KvWindowMessage::From(event)) {
        const UINT id = message->Message();
        if (id == KvlConditionBuilder::UM_FILL_VALUE1 || id == KvlConditionBuilder::UM_FILL_VALUE2) {
            BeginWaiting();
            // The combo that asked for its values gets the answer through the message, 0 when they
            // could not be read.
            message->SetResult(m_builder->RefreshAllowedValues(id == KvlConditionBuilder::UM_FILL_VALUE1 ? 0 : 1));
            EndWaiting();
            return true;
        }
        // The bar's queries about its commands are answered from the current range; other messages
        // go on to the base class.
        if (KvlDlgToolBar::AnswerCommandState(*message, [this](UINT command) { return CommandState(command); }))
            return true;
    }
    return KvlPropertyPage::event(event);
}

void KvlConditionsPage::showEvent(QShowEvent* event)
{
    KvlPropertyPage::showEvent(event);
    // The bar is refreshed after the base class has handled the showing, so it matches the
    // selection when the page appears.
    m_bar.UpdateBar();
}
