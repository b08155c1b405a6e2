// DulVariable: construction and copying, names and their prefixes, equality
// and the archive form.
#include "DulVariable.h"

#include "DulData.h"
#include "DulVariableControl.h"
#include "VariableTexts.h"

#include <mfc/CArchive.h>

// Registers the class under schema number 1, so an archive can create the object through its
// default constructor before Serialize fills it.
IMPLEMENT_SERIAL(DulVariable, CObject, 1)

namespace {

const unsigned kLocalPrefixText = 15000;
const unsigned kGlobalPrefixText = 15001;

// Copies the column itself, so two variables never share one; a missing column stays missing.
std::unique_ptr<DulData> CopyOf(const std::unique_ptr<DulData>& column)
{
    return std::unique_ptr<DulData>(column ? column->CopyObject() : nullptr);
}

bool SamePresence(const DulData* a, const DulData* b)
{
    return (a == nullptr) == (b == nullptr);
}

// Two missing columns are equal, and one missing column differs from any present one. Testing
// presence first is what allows *b to be used once a is known to be non-null.
bool ColumnsEqual(const DulData* a, const DulData* b)
{
    return SamePresence(a, b) && (!a || a->IsEqual(*b));
}

} // namespace

// Leaves the four columns null, but every constructor creates m_error because VariableError
// dereferences it without a test.
DulVariable::DulVariable() : m_error(std::make_unique<DulVariableError>()) {}

DulVariable::DulVariable(const CString& name, SqlDataType type, VariableValueType valueType, unsigned long length,
                         unsigned long precision, unsigned short scale, int uppercase, int nullable)
    : m_uppercase(uppercase), m_valueType(valueType), m_error(std::make_unique<DulVariableError>())
{
    // The qualified calls say openly what holds in any constructor: overrides in subclasses do not
    // run here. A subclass has to set up its own columns itself.
    DulVariable::SetName(name);
    DulVariable::SetVariableAttributes(type, length, precision, scale, nullable);
}

DulVariable::DulVariable(const DulVariable& other) : CObject(), m_error(std::make_unique<DulVariableError>())
{
    CopyFields(other);
}

DulVariable& DulVariable::operator=(const DulVariable& other)
{
    if (this != &other)
        CopyFields(other);
    return *this;
}

DulVariable::~DulVariable() = default;

// The error object, the prompt controls and their base id are left out on purpose. A copy starts
// with a fresh error and no controls, and the target of an assignment keeps its own.
void DulVariable::CopyFields(const DulVariable& other)
{
    m_name = other.m_name;
    m_predefined = other.m_predefined;
    m_uppercase = other.m_uppercase;
    m_valueType = other.m_valueType;
    m_values = CopyOf(other.m_values);
    m_upperValues = CopyOf(other.m_upperValues);
    m_minimum = CopyOf(other.m_minimum);
    m_maximum = CopyOf(other.m_maximum);
}

int DulVariable::IsEqual(const DulVariable& other) const
{
    if (m_name != other.m_name || m_predefined != other.m_predefined || m_uppercase != other.m_uppercase ||
        m_valueType != other.m_valueType)
        return 0;
    if (!ColumnsEqual(m_values.get(), other.m_values.get()) || !ColumnsEqual(m_minimum.get(), other.m_minimum.get()) ||
        !ColumnsEqual(m_maximum.get(), other.m_maximum.get()))
        return 0;
    // Upper values count only for a range. Two single values that differ just in a leftover upper
    // value are equal.
    if (m_valueType == RangeOfValues && !ColumnsEqual(m_upperValues.get(), other.m_upperValues.get()))
        return 0;
    return 1;
}

void DulVariable::Name(CString& out, VariableNamePrefix prefix) const
{
    // A predefined variable's name is given out as stored, whatever prefix is asked for.
    out = m_name;
    if (!m_predefined)
        PrefixVariableName(out, prefix);
}

void DulVariable::SetName(const CString& name)
{
    m_name = StoredForm(name);
}

// The cut comes last, so the limit counts only bytes that are really kept. With & as the prefix
// text, "&&my var" becomes "myvar". The predefined name passes through whole, having no blanks and
// only 18 bytes.
CString DulVariable::StoredForm(const CString& name)
{
    CString text = name;
    StripVariableNamePrefix(text);
    text.Remove(' ');
    // Cut at a character boundary, so a name never ends in half a character.
    CutAtCharacter(text, kMaximumNameLength);
    return text;
}

// Cuts to at most `limit` bytes without splitting a UTF-8 character.
void DulVariable::CutAtCharacter(CString& text, int limit)
{
    if (text.GetLength() <= limit)
        return;
    int end = limit;
    // Bytes of the form 10xxxxxx continue a character. If a two-byte character occupies bytes 62
    // and 63 and the limit is 63, text[63] is a continuation, so end drops to 62 and the whole
    // character is left out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text = text.Left(end);
}

// Does not look for a prefix already there, so pass the stored form or the prefix is doubled.
// NoPrefix leaves the name unchanged.
void DulVariable::PrefixVariableName(CString& name, VariableNamePrefix prefix)
{
    if (prefix == LocalPrefix)
        name = variable_texts::ProgramText(kLocalPrefixText, "&") + name;
    else if (prefix == GlobalPrefix)
        name = variable_texts::ProgramText(kGlobalPrefixText, "&&") + name;
}

void DulVariable::StripVariableNamePrefix(CString& name)
{
    // The ampersands of the predefined name belong to it, so it must be recognised before the loop
    // below would strip them.
    if (name == PredefinedName())
        return;
    const CString prefix = variable_texts::ProgramText(kLocalPrefixText, "&");
    // Repeating the local prefix removes the global one too: with & as the prefix text, "&&x"
    // becomes "&x" and then "x".
    while (name.Left(prefix.GetLength()) == prefix)
        name = name.Mid(prefix.GetLength());
}

void DulVariable::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreVariable(ar);
    else
        LoadVariable(ar);
}

void DulVariable::StoreVariable(CArchive& ar) const
{
    // The order and widths here are the archive form, and LoadVariable has to read exactly the
    // same. The two flags are narrowed to one byte, so they must stay within 0 to 255.
    ar << m_name;
    ar << static_cast<WORD>(m_valueType);
    ar << static_cast<BYTE>(m_uppercase);
    ar << static_cast<BYTE>(m_predefined);
    ar.WriteObject(m_values.get());
    ar.WriteObject(m_upperValues.get());
    ar.WriteObject(m_minimum.get());
    ar.WriteObject(m_maximum.get());
}

// Reads into locals first: a damaged archive throws and leaves the
// variable as it was, with nothing leaked.
void DulVariable::LoadVariable(CArchive& ar)
{
    CString name;
    WORD valueType = 0;
    BYTE uppercase = 0;
    BYTE predefined = 0;
    ar >> name >> valueType >> uppercase >> predefined;
    std::unique_ptr<DulData> columns[4];
    // Columns arrive in the order they were stored: values, upper values, minimum, maximum. The
    // moves below rely on these positions.
    for (auto& column : columns)
        column = ReadColumn(ar);
    m_name = name;
    m_valueType = static_cast<VariableValueType>(valueType);
    m_uppercase = uppercase;
    m_predefined = predefined;
    m_values = std::move(columns[0]);
    m_upperValues = std::move(columns[1]);
    m_minimum = std::move(columns[2]);
    m_maximum = std::move(columns[3]);
}

// The archive creates the object and the pointer is wrapped at once, so columns already read are
// freed if a later one throws. A stored null comes back as null.
std::unique_ptr<DulData> DulVariable::ReadColumn(CArchive& ar)
{
    DulData* column = nullptr;
    ar >> column;
    return std::unique_ptr<DulData>(column);
}
