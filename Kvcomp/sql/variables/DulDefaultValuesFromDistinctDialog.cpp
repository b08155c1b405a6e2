// DulDefaultValuesFromDistinctDialog: its controls, the start that finds the
// data source, and the arrangement of the name boxes by kind of source.
#include "DulDefaultValuesFromDistinctDialog.h"

#include "DulDataSource.h"
#include "DulDataSourceManager.h"
#include "DulListBoxes.h"
#include "DulMessageBox.h"
#include "DulPromptSqlListVariable.h"
#include "DulVariableControl.h"
#include "DulVariableManager.h"
#include "SqlNames.h"
#include "VariableTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A given list keeps its own table; a new one starts from the column's.
std::unique_ptr<DulPromptSqlListVariable> WorkingCopy(DulVariable* variable, const DulResultColumn* column,
                                                      DulVariableManager* manager)
{
    // The cast gives null both for a null variable and for a variable of another kind, so either
    // one leads to a new list below.
    if (auto* list = dynamic_cast<DulPromptSqlListVariable*>(variable))
        return std::make_unique<DulPromptSqlListVariable>(*list);
    auto made = std::make_unique<DulPromptSqlListVariable>();
    InitializeTableAttributes(made.get(), column);
    made->SetDataSourceManager(manager ? manager->GetDataSourceManager() : nullptr);
    return made;
}

// Makes a child control whose object name is its id in decimal, for example "9646" for IDC_VALUE,
// so that it can be found by that id.
template <class W>
W* Control(QWidget* parent, int id)
{
    auto* control = new W(parent);
    control->setObjectName(QString::number(id));
    return control;
}

} // namespace

DulDefaultValuesFromDistinctDialog::DulDefaultValuesFromDistinctDialog(DulVariableManager* manager,
                                                                       const CString& dataSourceName,
                                                                       DulVariable* variable,
                                                                       const DulResultColumn* column,
                                                                       int showDescriptions, QWidget* parent)
    : QDialog(parent), m_manager(manager), m_dataSourceName(dataSourceName),
      m_variable(WorkingCopy(variable, column, manager)), m_showDescriptions(showDescriptions)
{
    setWindowTitle(tr("Prompt Answers From Distinct Result Set"));
    BuildControls();
    // The pairs copy the member pointers, so BuildControls has to run before this. Each box gets
    // its own message number, which it sends to this dialog when it needs its list; event()
    // answers it.
    const std::pair<DulCatalogInfoComboBox*, unsigned> boxes[] = {
        {m_qualifier, FillQualifier}, {m_owner, FillOwner},   {m_table, FillTable},
        {m_member, FillMember},       {m_value, FillValue},   {m_description, FillDescription}};
    for (const auto& [box, message] : boxes) {
        box->setEditable(true);
        box->SetMessageHandlers(this, message);
        // The activated signal comes from a choice by the user and not from setEditText, so
        // loading texts does not run OnSelchange. The box is captured by an initializer because a
        // structured binding cannot be captured directly before C++20.
        connect(box, &QComboBox::activated, this, [this, box = box](int index) { OnSelchange(*box, index); });
    }
    m_dataSource->setText(ToQt(dataSourceName));
}

DulDefaultValuesFromDistinctDialog::~DulDefaultValuesFromDistinctDialog() = default;

// Adds a labelled field to the grid and hands the same field back, so that a caller can create,
// place and store it in one expression. The cast relies on BuildControls having installed the grid
// as the dialog's layout first.
QWidget* DulDefaultValuesFromDistinctDialog::Row(int row, const char* label, QWidget* field)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* text = new QLabel(tr(label), this);
    text->setBuddy(field);
    grid->addWidget(text, row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

void DulDefaultValuesFromDistinctDialog::BuildControls()
{
    auto* grid = new QGridLayout(this);
    m_dataSource = Control<QLineEdit>(this, IDC_DATA_SOURCE);
    m_dataSource->setReadOnly(true);
    Row(0, "&Data Source:", m_dataSource);
    // These three rows hold whatever names the kind of data source has. Index i lies in grid row i
    // + 1, since row 0 shows the data source; MoveSourceControls fills them later.
    const int labelIds[] = {IDC_ROW1_LABEL, IDC_ROW2_LABEL, IDC_ROW3_LABEL};
    for (int i = 0; i < 3; ++i) {
        m_rowLabels[i] = Control<QLabel>(this, labelIds[i]);
        m_rows[i] = new QWidget(this);
        auto* line = new QHBoxLayout(m_rows[i]);
        line->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(m_rowLabels[i], i + 1, 0);
        grid->addWidget(m_rows[i], i + 1, 1);
    }
    // A hidden parent for the source controls that the current data source does not use. They all
    // start here, and Place and Park move them between it and the three rows, so no control is
    // created or deleted when the arrangement changes.
    m_parking = new QWidget(this);
    m_parking->hide();
    m_pcPath = Control<QLineEdit>(m_parking, IDC_PC_PATH);
    m_browse = Control<QPushButton>(m_parking, IDC_BROWSE);
    m_browse->setText(tr("&Browse..."));
    m_qualifier = Control<DulCatalogInfoComboBox>(m_parking, IDC_QUALIFIER);
    m_owner = Control<DulCatalogInfoComboBox>(m_parking, IDC_OWNER);
    m_table = Control<DulCatalogInfoComboBox>(m_parking, IDC_TABLE);
    m_member = Control<DulCatalogInfoComboBox>(m_parking, IDC_MEMBER);
    // Row returns the very control made in this call, so the cast back to its own type holds.
    m_value = static_cast<DulCatalogInfoComboBox*>(Row(4, "&Value Column Name:", Control<DulCatalogInfoComboBox>(this, IDC_VALUE)));
    m_description = static_cast<DulCatalogInfoComboBox*>(
        Row(5, "Description &Column Name:", Control<DulCatalogInfoComboBox>(this, IDC_DESCRIPTION)));
    m_sort = static_cast<QComboBox*>(Row(6, "&Sort:", Control<QComboBox>(this, IDC_SORT)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QString::number(IDOK));
    grid->addWidget(buttons, 7, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &DulDefaultValuesFromDistinctDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DulDefaultValuesFromDistinctDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnClickedBrowsePc(); });
}

// Looks the source up by name at every call instead of keeping a pointer. Null stands for a
// missing manager, a missing data-source manager or a failed lookup, and the callers test for it.
DulDataSource* DulDefaultValuesFromDistinctDialog::FindDataSource() const
{
    DulDataSourceManager* sources = m_manager ? m_manager->GetDataSourceManager() : nullptr;
    DulDataSource* source = nullptr;
    if (!sources || sources->DataSource(m_dataSourceName, source) != Success)
        return nullptr;
    return source;
}

int DulDefaultValuesFromDistinctDialog::exec()
{
    DulDataSource* source = FindDataSource();
    CString qualifier, owner, table, member, error;
    // The terms themselves are not used here; the call tests whether the source can be described.
    // MoveSourceControls reads them again for the labels.
    if (!source || !source->GetSourceTerminology(qualifier, owner, table, member, error))
        return QDialog::Rejected;
    // This order matters: OnSelchangeDatasourceXc empties the name boxes and binds them to the
    // source, so the variable's settings have to be loaded after it or they would be wiped.
    OnSelchangeDatasourceXc();
    InitializeComboValues(*source);
    return QDialog::exec();
}

DulVariable* DulDefaultValuesFromDistinctDialog::GetNewDulVariable() const
{
    return m_variable->CopyObject();
}

// Resets the boxes, ties each to its kind of catalog list and arranges the rows. Override cursors
// stack in Qt, so every path has to reach the restore at the end; an early return would leave the
// wait cursor on.
void DulDefaultValuesFromDistinctDialog::OnSelchangeDatasourceXc()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pcPath->clear();
    for (DulCatalogInfoComboBox* box : {m_qualifier, m_owner, m_table, m_member, m_value, m_description})
        box->setEditText(QString());
    DulDataSource* source = FindDataSource();
    if (source) {
        const std::pair<DulCatalogInfoComboBox*, DulCatalogInfoComboBox::DrawInfo> kinds[] = {
            {m_qualifier, DulCatalogInfoComboBox::Qualifiers}, {m_owner, DulCatalogInfoComboBox::Owners},
            {m_table, DulCatalogInfoComboBox::Tables},         {m_member, DulCatalogInfoComboBox::Members},
            {m_value, DulCatalogInfoComboBox::Columns},        {m_description, DulCatalogInfoComboBox::Columns}};
        // The value and description boxes share the kind Columns, as both choose a column of the
        // same table.
        for (const auto& [box, kind] : kinds)
            box->Initialize(source, kind, variable_texts::NullText(), m_showDescriptions, 0);
        MoveSourceControls(source);
    } else if (m_manager && m_manager->GetDataSourceManager()) {
        CString message;
        m_manager->GetDataSourceManager()->DataSourceManagerError().Message(message);
        DulMessageBox(message, MB_OK);
    }
    QApplication::restoreOverrideCursor();
}

// Puts the widgets side by side into one of the three rows, 0 to 2, under the given term. The list
// must not be empty, since its first widget becomes the label's buddy.
void DulDefaultValuesFromDistinctDialog::Place(int row, const CString& term, std::initializer_list<QWidget*> widgets)
{
    m_rowLabels[row]->setText(ToQt(term));
    m_rowLabels[row]->setBuddy(*widgets.begin());
    ShowEnableWindow(*m_rowLabels[row], 1);
    for (QWidget* widget : widgets) {
        // Changing the parent hides a widget in Qt, so it is shown again after the move, not
        // before.
        widget->setParent(m_rows[row]);
        m_rows[row]->layout()->addWidget(widget);
        ShowEnableWindow(*widget, 1);
    }
}

void DulDefaultValuesFromDistinctDialog::HideRow(int row, std::initializer_list<QWidget*> widgets)
{
    Park(widgets);
    ShowEnableWindow(*m_rowLabels[row], 0);
}

// A parked box keeps its text, and FiltersFor and ValidateOnOk still read some boxes without
// asking whether they are parked.
void DulDefaultValuesFromDistinctDialog::Park(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets) {
        widget->setParent(m_parking);
        ShowEnableWindow(*widget, 0);
    }
}

int DulDefaultValuesFromDistinctDialog::IsPc(DulDataSource& dataSource) const
{
    CString extensions, directory;
    return dataSource.IsPcDataSource(extensions, directory);
}

// Chooses one of three arrangements: owner, table and member; PC path and table; or qualifier,
// owner and table. Controls left out are parked first, so that calling this again for another kind
// of source leaves none of the earlier ones behind.
int DulDefaultValuesFromDistinctDialog::MoveSourceControls(DulDataSource* dataSource)
{
    CString qualifierTerm, ownerTerm, tableTerm, memberTerm, error;
    const bool described =
        dataSource && dataSource->GetSourceTerminology(qualifierTerm, ownerTerm, tableTerm, memberTerm, error);
    // Without the terms neither a column nor OK can be used; a later call with a source that can
    // be described enables them again.
    for (QWidget* widget : {static_cast<QWidget*>(m_value), static_cast<QWidget*>(m_description),
                            static_cast<QWidget*>(m_ok)})
        widget->setEnabled(described);
    if (!described) {
        Park({m_qualifier, m_pcPath, m_browse, m_owner, m_table, m_member});
        for (QLabel* label : m_rowLabels)
            ShowEnableWindow(*label, 0);
        return 0;
    }
    // This kind is tested before IsPc, so a source that answers yes to both gets the owner, table
    // and member rows.
    if (dataSource->IsKestrovaOdbcDataSource()) {
        Park({m_qualifier, m_pcPath, m_browse});
        Place(0, ownerTerm, {m_owner});
        Place(1, tableTerm, {m_table});
        Place(2, memberTerm, {m_member});
    } else if (IsPc(*dataSource)) {
        Park({m_qualifier, m_owner, m_member});
        // The path box and Browse share the qualifier's row, because for a PC source the folder or
        // file takes the qualifier's place. With the table in row 1, the third label has nothing
        // to name and is hidden.
        Place(0, qualifierTerm, {m_pcPath, m_browse});
        Place(1, tableTerm, {m_table});
        ShowEnableWindow(*m_rowLabels[2], 0);
    } else {
        Park({m_member, m_pcPath, m_browse});
        Place(0, qualifierTerm, {m_qualifier});
        Place(1, ownerTerm, {m_owner});
        Place(2, tableTerm, {m_table});
        // A source without a level of names (SQLite: no qualifiers, no owners)
        // names no term for it: its row would be an empty box without a label.
        if (qualifierTerm.IsEmpty())
            HideRow(0, {m_qualifier});
        // The rows do not move up: with neither qualifier nor owner, the table stays in row 2 and
        // rows 0 and 1 are empty.
        if (ownerTerm.IsEmpty())
            HideRow(1, {m_owner});
    }
    return 1;
}
