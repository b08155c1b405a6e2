// DulPromptVariable: construction, copying, equality, default answers and
// the archive form.
#include "DulPromptVariable.h"

#include "DulData.h"
#include "VariableConvert.h"

#include <mfc/Arrays.h>
#include <mfc/CArchive.h>

// Manages the prompt settings and default answers a variable carries on top of its values. The
// default answers live in two columns, one for the values and one for the upper value, which are
// built with the variable's type and converted when that type changes. Copies duplicate both
// columns, so no two variables share one. New answers go either to the base class or to these
// columns, depending on the set type, and DefaultTexts chooses between the two when texts are
// shown.
IMPLEMENT_SERIAL(DulPromptVariable, DulVariable, 1)

namespace {

// A missing column stays missing in the copy.
std::unique_ptr<DulData> CopyOf(const std::unique_ptr<DulData>& column)
{
    return std::unique_ptr<DulData>(column ? column->CopyObject() : nullptr);
}

// Two missing columns are equal and one missing column differs from any present one; contents are
// compared only when both exist.
bool ColumnsEqual(const DulData* a, const DulData* b)
{
    return (a == nullptr) == (b == nullptr) && (!a || a->IsEqual(*b));
}

} // namespace

DulPromptVariable::DulPromptVariable() = default;

// The base part is copied first, so the calls below already return the other variable's type and
// sizes. Its values come along, but the default columns are newly created.
DulPromptVariable::DulPromptVariable(const DulVariable& variable) : DulVariable(variable)
{
    m_defaultValues.reset(CreateDulDataObject(DataType(), Length(), Precision(), Scale(), IsNullable()));
    m_defaultUpperValue.reset(CreateDulDataObject(DataType(), Length(), Precision(), Scale(), IsNullable()));
}

DulPromptVariable::DulPromptVariable(const CString& name, SqlDataType type, VariableValueType valueType,
                                     const CString& promptText, unsigned long length, unsigned long precision,
                                     unsigned short scale, int upperCase, int nullable, AnswerListSource source,
                                     DefaultPromptAnswerType defaultKind, int required, int skipIfValue,
                                     int onlyFromList)
    : DulVariable(name, type, valueType, length, precision, scale, upperCase, nullable), m_promptText(promptText),
      m_required(required), m_skipIfValue(skipIfValue), m_source(source), m_defaultKind(defaultKind),
      m_onlyFromList(onlyFromList)
{
    m_defaultValues.reset(CreateDulDataObject(type, length, precision, scale, nullable));
    m_defaultUpperValue.reset(CreateDulDataObject(type, length, precision, scale, nullable));
}

DulPromptVariable::DulPromptVariable(const DulPromptVariable& other) : DulVariable(other)
{
    CopyPromptFields(other);
}

DulPromptVariable& DulPromptVariable::operator=(const DulPromptVariable& other)
{
    if (this != &other) {
        DulVariable::operator=(other);
        CopyPromptFields(other);
    }
    return *this;
}

DulPromptVariable::~DulPromptVariable() = default;

// The copy constructor and the assignment both rely on this list, so a field added to the class
// must be added here or copies will lose it.
void DulPromptVariable::CopyPromptFields(const DulPromptVariable& other)
{
    m_promptText = other.m_promptText;
    m_required = other.m_required;
    m_skipIfValue = other.m_skipIfValue;
    m_source = other.m_source;
    m_defaultKind = other.m_defaultKind;
    m_defaultValues = CopyOf(other.m_defaultValues);
    m_defaultUpperValue = CopyOf(other.m_defaultUpperValue);
    m_onlyFromList = other.m_onlyFromList;
}

int DulPromptVariable::IsEqual(const DulVariable& other) const
{
    // The class must match too, so a list variable never equals a plain prompt with the same
    // settings.
    if (!DulVariable::IsEqual(other) || other.GetVariableClass() != GetVariableClass())
        return 0;
    const auto* prompt = dynamic_cast<const DulPromptVariable*>(&other);
    return prompt && m_promptText == prompt->m_promptText && m_required == prompt->m_required &&
                   m_skipIfValue == prompt->m_skipIfValue && m_source == prompt->m_source &&
                   m_defaultKind == prompt->m_defaultKind &&
                   ColumnsEqual(m_defaultValues.get(), prompt->m_defaultValues.get()) &&
                   ColumnsEqual(m_defaultUpperValue.get(), prompt->m_defaultUpperValue.get())
               ? 1
               : 0;
}

void DulPromptVariable::SetVariableAttributes(SqlDataType type, unsigned long length, unsigned long precision,
                                              unsigned short scale, int nullable)
{
    // Called once for each column, because each needs an object of its own to own.
    auto make = [&] { return std::unique_ptr<DulData>(CreateDulDataObject(type, length, precision, scale, nullable)); };
    // The defaults are carried over from the old columns into ones of the new type rather than
    // dropped.
    m_defaultValues = variable_convert::Converted(make(), m_defaultValues.get());
    m_defaultUpperValue = variable_convert::Converted(make(), m_defaultUpperValue.get());
    DulVariable::SetVariableAttributes(type, length, precision, scale, nullable);
}

int DulPromptVariable::SetDefaultValue(const CString& text)
{
    return Fail(SetValueToString(text, m_defaultValues.get(), 0));
}

int DulPromptVariable::SetDefaultUpperValue(const CString& text)
{
    return Fail(SetValueToString(text, m_defaultUpperValue.get(), 0));
}

int DulPromptVariable::AppendDefaultValue(const CString& text)
{
    // The column can be absent, and there is then nothing to append to.
    if (!m_defaultValues)
        return Fail(DulVariableError::InternalError);
    const bool stored = m_defaultValues->SetValueAt(static_cast<const char*>(text), -1) == DulData::DataOk;
    return stored ? DulVariableError::VariableOk : Fail(DulVariableError::ValueNotStored);
}

int DulPromptVariable::DeleteAllDefaultValues()
{
    if (m_defaultValues)
        m_defaultValues->SetRowCount(0);
    // Having no column also counts as success, since no default values are left either way.
    return DulVariableError::VariableOk;
}

long DulPromptVariable::GetNumberOfDefaultValues() const
{
    return m_defaultValues ? m_defaultValues->GetRowCount() : 0;
}

int DulPromptVariable::GetDefaultValue(CString& out, long row, VariableValueFormat format) const
{
    return GetFormattedValue(m_defaultValues.get(), format, out, row);
}

int DulPromptVariable::GetDefaultUpperValue(CString& out, VariableValueFormat format) const
{
    // The upper default is a single value, read from row 0.
    return GetFormattedValue(m_defaultUpperValue.get(), format, out, 0);
}

void DulPromptVariable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreVariable(ar);
        StorePrompt(ar);
        return;
    }
    // The prompt part is read into a copy first: a damaged archive leaves
    // this variable as it was.
    DulPromptVariable loaded;
    // The base part must be read before the prompt part, as StoreVariable wrote it first.
    loaded.LoadVariable(ar);
    loaded.LoadPrompt(ar);
    *this = loaded;
}

// The order and the widths written here are the archive format, and LoadPrompt mirrors them step
// by step. Changing one without the other shifts everything that is read afterwards, including
// what derived classes store behind this part.
void DulPromptVariable::StorePrompt(CArchive& ar) const
{
    ar << m_promptText;
    ar << static_cast<BYTE>(m_required);
    ar << static_cast<BYTE>(m_skipIfValue);
    ar << static_cast<WORD>(m_source);
    ar << static_cast<WORD>(m_defaultKind);
    // A null pointer can be written too, so a variable without a column needs no special case.
    ar.WriteObject(m_defaultValues.get());
    ar.WriteObject(m_defaultUpperValue.get());
    ar << static_cast<BYTE>(m_onlyFromList);
}

void DulPromptVariable::LoadPrompt(CArchive& ar)
{
    // These locals have the exact widths that StorePrompt writes. Reading a flag straight into an
    // int member would take four bytes from the archive where only one was stored.
    BYTE required = 0, skip = 0, only = 0;
    WORD source = 0, kind = 0;
    ar >> m_promptText >> required >> skip >> source >> kind;
    m_defaultValues = ReadColumn(ar);
    m_defaultUpperValue = ReadColumn(ar);
    // Read apart from the other flags because it is stored behind the two columns.
    ar >> only;
    m_required = required;
    m_skipIfValue = skip;
    m_source = static_cast<AnswerListSource>(source);
    m_defaultKind = static_cast<DefaultPromptAnswerType>(kind);
    m_onlyFromList = only;
}

// Set Default (0) stores into the default values; every other use into
// the values.
int DulPromptVariable::StoreAnswer(const CString& text, int setType, bool upper)
{
    if (setType == 1)
        return DulVariable::StoreAnswer(text, setType, upper);
    return Fail(SetValueToString(text, upper ? m_defaultUpperValue.get() : m_defaultValues.get(), 0));
}

int DulPromptVariable::StoreListAnswers(const CStringArray& answers, int setType)
{
    if (setType == 1)
        return DulVariable::StoreListAnswers(answers, setType);
    // The former defaults are cleared first, so the answers replace them instead of being added. A
    // refused answer ends the loop and the earlier ones stay: of A, B and C with B refused, only A
    // is kept.
    DeleteAllDefaultValues();
    for (int i = 0; i < answers.GetSize(); ++i) {
        if (int status = AppendDefaultValue(answers[i]); status != DulVariableError::VariableOk)
            return status;
    }
    return DulVariableError::VariableOk;
}

// The Set Value use (1) and the current-value kind show the values; the
// user-specified kind the default values.
void DulPromptVariable::DefaultTexts(int initializationType, CStringArray& texts, CString& upper) const
{
    if (initializationType == 1 || m_defaultKind == CurrentValueDefault) {
        DulVariable::DefaultTexts(initializationType, texts, upper);
        return;
    }
    // The remaining kinds offer no default, so both outputs are left as the caller passed them.
    if (m_defaultKind != UserDefault)
        return;
    for (long i = 0; i < GetNumberOfDefaultValues(); ++i) {
        CString text;
        // A row that cannot be formatted is left out, so a position in the texts need not match
        // its row number.
        if (GetDefaultValue(text, i, DisplayValue) == DulVariableError::VariableOk)
            texts.Add(Stripped(text));
    }
    if (GetDefaultUpperValue(upper, DisplayValue) == DulVariableError::VariableOk)
        upper = Stripped(upper);
}

CString DulPromptVariable::Stripped(const CString& text)
{
    CString copy = text;
    // Quotes come off before the trailing blanks, so blanks that stood just inside a closing quote
    // are trimmed as well. Leading blanks are not trimmed here.
    RemoveQuotesFromString(copy);
    copy.TrimRight(' ');
    // If nothing is left, the original text is returned: a default of three blanks stays three
    // blanks instead of turning into no text.
    return copy.IsEmpty() ? text : copy;
}
