// DulPromptUserListVariable: the typed list and its archive form.
#include "DulPromptUserListVariable.h"

#include "DulCharacterData.h"

#include <mfc/CArchive.h>

// Keeps the typed answers in a character column of their own beside the prompt part. The
// constructors start with a column from NewList, and copying duplicates it, so two variables never
// share their lists. Serialize writes the prompt part and then the column, and loads both into a
// temporary before this object is changed.
IMPLEMENT_SERIAL(DulPromptUserListVariable, DulPromptVariable, 1)

namespace {

// The constructors share this one definition; Serialize accepts only a DulVarCharData column, so a
// change of class here must be matched there.
std::unique_ptr<DulData> NewList()
{
    return std::make_unique<DulVarCharData>(DulPromptUserListVariable::kUserValueLength, 1, 1);
}

} // namespace

DulPromptUserListVariable::DulPromptUserListVariable() : m_userValues(NewList())
{
    SetAnswerListSource(UserList);
}

// Only the prompt fields are taken over: the list starts afresh even if the variable passed in is
// itself a user list.
DulPromptUserListVariable::DulPromptUserListVariable(const DulPromptVariable& variable)
    : DulPromptVariable(variable), m_userValues(NewList())
{
    SetAnswerListSource(UserList);
}

DulPromptUserListVariable::DulPromptUserListVariable(const CString& name, SqlDataType type,
                                                     VariableValueType valueType, const CString& promptText,
                                                     unsigned long length, unsigned long precision,
                                                     unsigned short scale, int upperCase, int nullable, int required,
                                                     int skipIfValue, int onlyFromList)
    : DulPromptVariable(name, type, valueType, promptText, length, precision, scale, upperCase, nullable, UserList,
                        NoDefaultAnswer, required, skipIfValue, onlyFromList),
      m_userValues(NewList())
{
}

DulPromptUserListVariable::DulPromptUserListVariable(const DulPromptUserListVariable& other)
    : DulPromptVariable(other), m_userValues(other.m_userValues->CopyObject())
{
}

DulPromptUserListVariable& DulPromptUserListVariable::operator=(const DulPromptUserListVariable& other)
{
    // On self-assignment there is nothing to copy, so both the base part and the column are left
    // alone.
    if (this != &other) {
        DulPromptVariable::operator=(other);
        m_userValues.reset(other.m_userValues->CopyObject());
    }
    return *this;
}

DulPromptUserListVariable::~DulPromptUserListVariable() = default;

long DulPromptUserListVariable::GetNumberOfUserValues() const
{
    return m_userValues->GetRowCount();
}

int DulPromptUserListVariable::UserValue(CString& text, long index)
{
    text.Empty();
    int isNull = 0;
    // The range is tested before the column is asked. With three values the indexes 0 to 2 are
    // read, while -1 and 3 fail and leave the text empty.
    if (index < 0 || index >= GetNumberOfUserValues() ||
        m_userValues->GetCData(text, isNull, index, nullptr, -1) != DulData::DataOk)
        return Fail(DulVariableError::NotPossible);
    return DulVariableError::VariableOk;
}

int DulPromptUserListVariable::AppendUserValue(const CString& text)
{
    if (m_userValues->SetValueAt(static_cast<const char*>(text), -1) != DulData::DataOk)
        return Fail(DulVariableError::ValueNotStored);
    return DulVariableError::VariableOk;
}

void DulPromptUserListVariable::DeleteAllUserValues()
{
    // Only the rows go; the column object stays, so values can be appended again afterwards.
    m_userValues->SetRowCount(0);
}

void DulPromptUserListVariable::AnswerItems(DulAnswerItems& items)
{
    for (long row = 0; row < GetNumberOfUserValues(); ++row) {
        CString value;
        UserValue(value, row);
        items.items.Add(value);
    }
}

void DulPromptUserListVariable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        DulPromptVariable::Serialize(ar);
        ar.WriteObject(m_userValues.get());
        return;
    }
    DulPromptUserListVariable loaded;
    loaded.LoadVariable(ar);
    loaded.LoadPrompt(ar);
    std::unique_ptr<DulData> list = ReadColumn(ar);
    // The other methods use the column without a null test, so a missing one or one of another
    // class is refused here, before this variable is touched.
    if (!list || !list->IsKindOf(RUNTIME_CLASS(DulVarCharData)))
        AfxThrowArchiveException(CArchiveException::badClass);
    loaded.m_userValues = std::move(list);
    *this = loaded;
}

int DulPromptUserListVariable::FillAnswerItems(DulAnswerItems& items)
{
    AnswerItems(items);
    // An empty list also counts as success and simply adds no items.
    return DulVariableError::VariableOk;
}
