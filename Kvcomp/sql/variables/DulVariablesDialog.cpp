// DulVariablesDialog: its list of variables and the working copies.
#include "DulVariablesDialog.h"

#include "DulProfileInfo.h"
#include "DulVariableControl.h"
#include "VariableTexts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These prefixes start the list items and are read back from them: RemoveItem and SelectedVariable
// find the scope through GetVariableScope and then strip the prefix. The texts behind both ids
// must therefore stay recognizable to those functions.
const unsigned kLocalPrefix = 15000;
const unsigned kGlobalPrefix = 15001;
const unsigned kEmptyValue = 24018;
const unsigned kNoValue = 24019;

CString NoValue()
{
    return variable_texts::HostText(kNoValue, "<No value>");
}

// One value for display; a failed read shows "<No value>".
CString DisplayOf(int status, const CString& text)
{
    if (status != DulVariableError::VariableOk)
        return NoValue();
    if (text.IsEmpty())
        return variable_texts::HostText(kEmptyValue, "<Empty string value>");
    return text;
}

// Gives the values in one line. A list holding 1, 2 and 3 with the separator ";" becomes 1;2;3,
// and a range becomes low, separator, high, even when one end cannot be read and shows as no
// value.
CString ValuesOf(DulVariable& variable, DulDataSource* dataSource)
{
    const CString& separator = DulProfileInfo::ListSeparator();
    CString text;
    switch (variable.GetValueType()) {
    case RangeOfValues: {
        CString high;
        // The same string is filled by Value and passed to DisplayOf. That works in either order
        // of argument evaluation, because DisplayOf takes it by reference and looks at it after
        // Value has returned.
        const CString low = DisplayOf(variable.Value(text, 0, DisplayValue, nullptr), text);
        return low + separator + DisplayOf(variable.Value2(high, DisplayValue), high);
    }
    case ListOfValues: {
        // Without this test the loop would not run and a list without values would show as a
        // blank.
        if (variable.GetNumberOfValues() < 1)
            return NoValue();
        CString all;
        for (long i = 0; i < variable.GetNumberOfValues(); ++i)
            all += (i ? separator : CString()) + DisplayOf(variable.Value(text, i, DisplayValue, nullptr), text);
        return all;
    }
    default:
        return DisplayOf(variable.Value(text, 0, DisplayValue, dataSource), text);
    }
}

} // namespace

// Both managers are dereferenced to make the working copies, so neither may be null. The plain
// pointers are kept for accept, which writes through them, so the caller's managers must outlive
// the dialog's use. A null data format becomes an empty text.
DulVariablesDialog::DulVariablesDialog(DulVariableManager* globalVariables, DulVariableManager* localVariables,
                                       const CString& dataSourceName, const char* dataFormat,
                                       DulDataSource* dataSource, QWidget* parent)
    : QDialog(parent), m_globalCopy(std::make_unique<DulVariableManager>(*globalVariables)),
      m_localCopy(std::make_unique<DulVariableManager>(*localVariables)), m_global(globalVariables),
      m_local(localVariables), m_dataSourceName(dataSourceName), m_dataFormat(dataFormat ? dataFormat : ""),
      m_dataSource(dataSource)
{
    setWindowTitle(tr("Variables"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(tr("&Variables:"), this);
    grid->addWidget(label, 0, 0);
    m_list = new QListWidget(this);
    label->setBuddy(m_list);
    // Sorting means a row number says nothing about a variable's index in its manager, so a
    // selected row is traced back to its variable by prefix and name.
    m_list->setSortingEnabled(true);
    // The list spans rows 1 to 5, matching the five widgets the loop below puts beside it. Another
    // button there needs a larger span.
    grid->addWidget(m_list, 1, 0, 5, 1);
    auto* add = new QPushButton(tr("&Add..."), this);
    m_setValue = new QPushButton(tr("&Set Value..."), this);
    m_properties = new QPushButton(tr("&Properties..."), this);
    m_remove = new QPushButton(tr("&Remove"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    int row = 1;
    for (QWidget* button : {static_cast<QWidget*>(add), static_cast<QWidget*>(m_setValue),
                            static_cast<QWidget*>(m_properties), static_cast<QWidget*>(m_remove),
                            static_cast<QWidget*>(buttons)})
        grid->addWidget(button, row++, 1);
    connect(add, &QPushButton::clicked, this, [this] { OnClickedAdd(); });
    connect(m_setValue, &QPushButton::clicked, this, [this] { OnClickedSetValue(); });
    connect(m_properties, &QPushButton::clicked, this, [this] { OnClickedProperties(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnClickedRemove(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelchangeVariables(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnClickedProperties(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &DulVariablesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DulVariablesDialog::reject);
    // The predefined host-library variable is never listed.
    for (const auto scope : {DulVariableManager::LocalScope, DulVariableManager::GlobalScope})
        for (int i = 0; i < WorkingCopy(scope).GetNumberOfVariables(); ++i)
            if (!WorkingCopy(scope).GetVariable(i)->IsPredefined())
                AddItem(WorkingCopy(scope).GetVariable(i), scope);
    // Nothing may be selected at the start, in which case no selection signal comes, so the
    // buttons get their first state from this direct call.
    OnSelchangeVariables();
}

DulVariablesDialog::~DulVariablesDialog() = default;

// A local integer n holding 5 gives "&n", a tab and "5" when the fallback prefix is used. The part
// before the first tab is the item's key for RemoveItem and SelectedVariable, so the name has to
// stay in front of it.
void DulVariablesDialog::CreateVariableItem(DulVariable* variable, CString& item,
                                            DulVariableManager::VariableScope scope, DulDataSource* dataSource)
{
    CString name;
    variable->Name(name, DulVariable::NoPrefix);
    item.Empty();
    if (!variable->IsPredefined())
        item = variable_texts::ProgramText(scope == DulVariableManager::LocalScope ? kLocalPrefix : kGlobalPrefix,
                                           scope == DulVariableManager::LocalScope ? "&" : "&&");
    item += name + "\t" + ValuesOf(*variable, dataSource);
}

void DulVariablesDialog::AddItem(DulVariable* variable, DulVariableManager::VariableScope scope)
{
    CString item;
    CreateVariableItem(variable, item, scope, m_dataSource);
    m_list->addItem(ToQt(item));
}

// Takes the name without prefix and compares it without regard to case. The scope is compared as
// well, so removing a local variable keeps the item of a global one with the same name.
void DulVariablesDialog::RemoveItem(const CString& name, DulVariableManager::VariableScope scope)
{
    // Runs from the end because taking an item out moves the later ones down. The list gives up
    // ownership in takeItem, so the item has to be deleted here.
    for (int i = m_list->count() - 1; i >= 0; --i) {
        CString prefixed(m_list->item(i)->text().section('\t', 0, 0).toUtf8().constData());
        if (DulVariableManager::GetVariableScope(prefixed) != scope)
            continue;
        DulVariable::StripVariableNamePrefix(prefixed);
        if (prefixed.CompareNoCase(name) == 0)
            delete m_list->takeItem(i);
    }
}

// Dereferences the copy, so it must not be called after FreeCopies.
DulVariableManager& DulVariablesDialog::WorkingCopy(DulVariableManager::VariableScope scope) const
{
    return scope == DulVariableManager::LocalScope ? *m_localCopy : *m_globalCopy;
}

// The returned variable belongs to the working copy and must not be kept past its deletion or
// replacement. The scope is written just when an item is selected; otherwise the caller's value
// stays. The m_localCopy test covers calls made after FreeCopies.
DulVariable* DulVariablesDialog::SelectedVariable(DulVariableManager::VariableScope& scope) const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty() || !m_localCopy)
        return nullptr;
    CString name(selected.front()->text().section('\t', 0, 0).toUtf8().constData());
    scope = DulVariableManager::GetVariableScope(name);
    DulVariable::StripVariableNamePrefix(name);
    return WorkingCopy(scope).GetVariable(name);
}

void DulVariablesDialog::OnSelchangeVariables()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    m_setValue->setEnabled(selected);
    m_properties->setEnabled(selected);
    m_remove->setEnabled(selected);
}

// Empty copies also mark the dialog as finished: accept then returns at once and SelectedVariable
// finds nothing.
void DulVariablesDialog::FreeCopies()
{
    m_globalCopy.reset();
    m_localCopy.reset();
}

void DulVariablesDialog::accept()
{
    // A second accept would otherwise dereference copies that are already gone.
    if (!m_globalCopy)
        return;
    *m_global = *m_globalCopy;
    *m_local = *m_localCopy;
    // The copies may go only after both assignments above, which carry the edits over by value;
    // the caller's manager objects stay the same ones.
    FreeCopies();
    QDialog::accept();
}

// Dropping the copies is all it takes to cancel, since the edits were made on them and m_global
// and m_local were never written.
void DulVariablesDialog::reject()
{
    FreeCopies();
    QDialog::reject();
}
