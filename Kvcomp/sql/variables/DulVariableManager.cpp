// DulVariableManager: the list of variables, lookups by name, unique names
// and copying.
#include "DulVariableManager.h"

#include "DulHostLibraryVariable.h"
#include "DulPromptSqlListVariable.h"

// Keeps a list of variable pointers that it owns, and finds them by comparing stored names without
// regard to case. Adding, replacing, deleting by name and making unique names all go through Find,
// so they agree on which names are equal. The index overload of DeleteVariable frees an object
// together with its list entry, and the other deletions end there. SQL-list variables also receive
// the manager's data source manager.
IMPLEMENT_SERIAL(DulVariableManager, CObject, 1)

namespace {

bool IsPermitted(unsigned char c)
{
    // The range from 0x40 takes in '@' as well as A to Z. Bytes from 0x80 up pass, so multi-byte
    // UTF-8 characters stay whole.
    return (c >= 0x40 && c <= 0x5A) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '#' || c >= 0x80;
}

} // namespace

DulVariableManager::DulVariableManager(DulDataSourceManager* dataSourceManager)
    : m_dataSourceManager(dataSourceManager)
{
    AddPredefinedVariables();
}

DulVariableManager::DulVariableManager(const DulVariableManager& other)
    : CObject(), m_dataSourceManager(other.m_dataSourceManager)
{
    // The predefined variables come with the copy, so AddPredefinedVariables is not called here.
    CopyVariables(other);
}

DulVariableManager& DulVariableManager::operator=(const DulVariableManager& other)
{
    // Without this test, assigning a manager to itself would delete the variables it is about to
    // copy.
    if (this == &other)
        return *this;
    m_dataSourceManager = other.m_dataSourceManager;
    DeleteAllVariables();
    CopyVariables(other);
    return *this;
}

DulVariableManager::~DulVariableManager()
{
    // Going backwards keeps the remaining indices valid. The index overload does not spare
    // predefined variables, so they are freed too.
    for (int i = GetNumberOfVariables() - 1; i >= 0; --i)
        DeleteVariable(i);
}

void DulVariableManager::CopyVariables(const DulVariableManager& other)
{
    // Both managers delete what they hold, so the list must take copies and not the other
    // manager's pointers.
    for (int i = 0; i < other.GetNumberOfVariables(); ++i)
        m_variables.Add(other.GetVariable(i)->CopyObject());
}

DulVariableManager::VariableScope DulVariableManager::GetVariableScope(const CString& name)
{
    CString global;
    DulVariable::PrefixVariableName(global, DulVariable::GlobalPrefix);
    // The prefix alone decides; no variable is looked up, and a name without the global prefix
    // counts as local.
    return name.Left(global.GetLength()) == global ? GlobalScope : LocalScope;
}

int DulVariableManager::Find(const CString& name) const
{
    // Compared as names are stored (no prefix, no blanks), so "Y ear" finds
    // the "Year" it would be stored over.
    const CString stripped = DulVariable::StoredForm(name);
    for (int i = 0; i < GetNumberOfVariables(); ++i) {
        CString stored;
        GetVariable(i)->Name(stored, DulVariable::NoPrefix);
        if (stored.CompareNoCase(stripped) == 0)
            return i;
    }
    return -1;
}

DulVariable* DulVariableManager::GetVariable(int index) const
{
    // The index is not checked here. The cast relies on the list holding nothing but DulVariable
    // objects.
    return static_cast<DulVariable*>(m_variables.GetAt(index));
}

DulVariable* DulVariableManager::GetVariable(const CString& name) const
{
    const int index = Find(name);
    return index < 0 ? nullptr : GetVariable(index);
}

void DulVariableManager::InitializeVariableManager(DulDataSourceManager* manager)
{
    m_dataSourceManager = manager;
    for (int i = 0; i < GetNumberOfVariables(); ++i)
        HandDataSourceManager(GetVariable(i));
}

void DulVariableManager::HandDataSourceManager(DulVariable* variable) const
{
    // The class test is what makes the downcast valid.
    if (variable->GetVariableClass() == DulVariable::PromptSqlListVariable)
        static_cast<DulPromptSqlListVariable*>(variable)->SetDataSourceManager(m_dataSourceManager);
}

int DulVariableManager::AddVariable(DulVariable* variable)
{
    if (!variable)
        return -1;
    // Done before the duplicate check, so an object that is not taken into the list receives the
    // manager as well.
    HandDataSourceManager(variable);
    CString name;
    variable->Name(name, DulVariable::NoPrefix);
    const int existing = Find(name);
    if (existing >= 0)
        return existing;
    return static_cast<int>(m_variables.Add(variable));
}

int DulVariableManager::ReplaceVariable(DulVariable* variable)
{
    if (!variable)
        return -1;
    CString name;
    variable->Name(name, DulVariable::NoPrefix);
    const int existing = Find(name);
    if (existing < 0)
        return static_cast<int>(m_variables.Add(variable));
    // Passing the object already in the list must not delete it. Otherwise the new object takes
    // the old one's index, and the other indices stay as they were.
    if (GetVariable(existing) != variable) {
        DeleteVariable(existing);
        m_variables.InsertAt(existing, variable);
    }
    return existing;
}

void DulVariableManager::DeleteVariable(int index)
{
    // Also absorbs the -1 that Find returns for an unknown name.
    if (index < 0 || index >= GetNumberOfVariables())
        return;
    delete GetVariable(index);
    m_variables.RemoveAt(index);
}

void DulVariableManager::DeleteVariable(const CString& name)
{
    const int index = Find(name);
    // Deleting by name spares predefined variables; the overloads taking an index or an object do
    // not test for them.
    if (index >= 0 && !GetVariable(index)->IsPredefined())
        DeleteVariable(index);
}

void DulVariableManager::DeleteVariable(const DulVariable& variable)
{
    CString name;
    variable.Name(name, DulVariable::NoPrefix);
    // Matches by name, so the object deleted may be a different one from the argument.
    DeleteVariable(Find(name));
}

void DulVariableManager::DeleteAllVariables()
{
    for (int i = GetNumberOfVariables() - 1; i >= 0; --i)
        DeleteVariable(i);
    m_variables.RemoveAll();
}

void DulVariableManager::DeleteAllValues()
{
    for (int i = GetNumberOfVariables() - 1; i >= 0; --i)
        GetVariable(i)->DeleteAllValues();
}

CString DulVariableManager::ValidateVariable(const CString& name)
{
    CString kept;
    for (int i = 0; i < name.GetLength(); ++i) {
        // Characters that are not permitted are dropped, not refused: "A-B C" becomes "ABC".
        if (IsPermitted(static_cast<unsigned char>(name[i])))
            kept += name[i];
    }
    return kept;
}

void DulVariableManager::GetUniqueVariableName(const CString& base, CString& result,
                                               DulVariable::VariableNamePrefix prefix) const
{
    CString text = base;
    DulVariable::StripVariableNamePrefix(text);
    text = ValidateVariable(text);
    // Candidates are compared in stored form, the number kept inside the
    // 63 bytes, so a long name cannot come back equal to a taken one.
    result = DulVariable::StoredForm(text);
    for (int n = 1; Find(result) != -1; ++n) {
        CString number;
        number.Format("%d", n);
        // Each try starts again from the full base name, so a taken Year leads to Year1 and then
        // Year2, not Year12. With a two-digit number the stem is cut to 61 bytes.
        CString stem = text;
        DulVariable::CutAtCharacter(stem, DulVariable::kMaximumNameLength - number.GetLength());
        result = stem + number;
    }
    DulVariable::PrefixVariableName(result, prefix);
}

int DulVariableManager::IsPredefined(const CString& name) const
{
    const DulVariable* variable = GetVariable(name);
    return variable && variable->IsPredefined() ? 1 : 0;
}

int DulVariableManager::PredefinedVariables(CStringArray& names) const
{
    for (int i = 0; i < GetNumberOfVariables(); ++i) {
        if (GetVariable(i)->IsPredefined()) {
            CString name;
            GetVariable(i)->Name(name, DulVariable::NoPrefix);
            names.Add(name);
        }
    }
    // The names are appended, so the count includes entries the caller's array already held.
    return static_cast<int>(names.GetSize());
}

void DulVariableManager::AddPredefinedVariables()
{
    m_variables.Add(new DulHostLibraryVariable);
}
