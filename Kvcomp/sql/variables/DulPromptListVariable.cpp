// DulPromptListVariable: the available values and their descriptions.
#include "DulPromptListVariable.h"

#include "DulData.h"

namespace {

// Gives each variable columns of its own, so changing one list leaves its copies alone. A missing
// column stays missing.
std::unique_ptr<DulData> CopyOf(const std::unique_ptr<DulData>& column)
{
    return std::unique_ptr<DulData>(column ? column->CopyObject() : nullptr);
}

// Descriptions are texts whatever the values' type, so that a number can
// be described in words.
unsigned long DescriptionLength(unsigned long length)
{
    // A length of 10 gives 255, while 1000 stays 1000.
    return length > 255 ? length : 255;
}

} // namespace

DulPromptListVariable::DulPromptListVariable() = default;

// The values column takes the variable's own type. The descriptions column is nullable text at
// least as long as the values.
DulPromptListVariable::DulPromptListVariable(const CString& name, SqlDataType type, VariableValueType valueType,
                                             const CString& promptText, unsigned long length,
                                             unsigned long precision, unsigned short scale, int upperCase,
                                             int nullable, int required, int skipIfValue, int onlyFromList)
    : DulPromptVariable(name, type, valueType, promptText, length, precision, scale, upperCase, nullable,
                        DataSourceList, NoDefaultAnswer, required, skipIfValue, onlyFromList),
      m_availableValues(CreateDulDataObject(type, length, precision, scale, nullable)),
      m_availableDescriptions(CreateDulDataObject(SqlVarChar, DescriptionLength(length), 0, 0, 1))
{
}

// Written out because the columns are held by unique_ptr, which rules out the default copy.
DulPromptListVariable::DulPromptListVariable(const DulPromptListVariable& other)
    : DulPromptVariable(other), m_availableValues(CopyOf(other.m_availableValues)),
      m_availableDescriptions(CopyOf(other.m_availableDescriptions))
{
}

DulPromptListVariable& DulPromptListVariable::operator=(const DulPromptListVariable& other)
{
    if (this != &other) {
        DulPromptVariable::operator=(other);
        m_availableValues = CopyOf(other.m_availableValues);
        m_availableDescriptions = CopyOf(other.m_availableDescriptions);
    }
    return *this;
}

DulPromptListVariable::~DulPromptListVariable() = default;

// Only the values column is rebuilt for the new type; the descriptions are text under any type and
// stay as they are. If no column can be made, the variable is left without one: the list then
// counts as empty and appending fails with InternalError.
void DulPromptListVariable::SetVariableAttributes(SqlDataType type, unsigned long length, unsigned long precision,
                                                  unsigned short scale, int nullable)
{
    DulPromptVariable::SetVariableAttributes(type, length, precision, scale, nullable);
    std::unique_ptr<DulData> values(CreateDulDataObject(type, length, precision, scale, nullable));
    // Existing rows are carried over into the new column. If that fails, the list becomes empty
    // rather than partly converted. Descriptions left behind are not listed, since AnswerItems
    // counts the value rows.
    if (values && m_availableValues && m_availableValues->GetRowCount() > 0 &&
        values->AppendData(*m_availableValues, 0, 0, m_availableValues->GetRowCount()) != DulData::DataOk)
        values->SetRowCount(0);
    m_availableValues = std::move(values);
}

int DulPromptListVariable::DeleteAllAvailableValues()
{
    for (DulData* column : {m_availableValues.get(), m_availableDescriptions.get()}) {
        if (column)
            column->SetRowCount(0);
    }
    return DulVariableError::VariableOk;
}

// Writes the value first, then the description at the same row, and undoes both on failure. With
// three values and one description, the new pair goes to row 3, so the description still lines up
// with its value.
int DulPromptListVariable::AppendAvailableValue(const CString& value, const CString& description)
{
    if (!m_availableValues || !m_availableDescriptions)
        return Fail(DulVariableError::InternalError);
    const long values = m_availableValues->GetRowCount();
    const long descriptions = m_availableDescriptions->GetRowCount();
    // Descriptions may be fewer than values; the new pair goes at the values' row.
    if (SetValueToString(value, m_availableValues.get(), values) != DulVariableError::VariableOk ||
        m_availableValues->GetRowCount() != values + 1) {
        // Reached also when the store reported success without adding exactly one row. Resetting
        // the count drops whatever was written.
        m_availableValues->SetRowCount(values);
        return Fail(DulVariableError::ValueNotStored);
    }
    // The value is already in its column here, so a failed description has to take it back out as
    // well.
    if (SetValueToString(description, m_availableDescriptions.get(), values) != DulVariableError::VariableOk) {
        m_availableValues->SetRowCount(values);
        m_availableDescriptions->SetRowCount(descriptions);
        return Fail(DulVariableError::ValueNotStored);
    }
    return DulVariableError::VariableOk;
}

long DulPromptListVariable::GetNumberOfAvailableValues() const
{
    return m_availableValues ? m_availableValues->GetRowCount() : 0;
}

void DulPromptListVariable::AnswerItems(DulAnswerItems& items) const
{
    // The row count is 0 without a values column, so the loop body can use that column without
    // testing it. The descriptions column is tested because it may be missing on its own.
    for (long row = 0; row < GetNumberOfAvailableValues(); ++row) {
        const CString description =
            m_availableDescriptions ? AnswerCellText(*m_availableDescriptions, row, false) : CString();
        items.Add(AnswerCellText(*m_availableValues, row, true), description);
    }
}

// The items come straight from memory, so filling has no failure status to pass on.
int DulPromptListVariable::FillAnswerItems(DulAnswerItems& items)
{
    AnswerItems(items);
    return DulVariableError::VariableOk;
}
