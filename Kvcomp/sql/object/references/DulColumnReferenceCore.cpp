// DulColumnReferenceCore: construction, copies, the attribute readers and
// the type groups of a column body.
#include "DulColumnReference.h"

#include "SqlNames.h"

#include <DulDataSource.h>

// Builds, copies and reads out column bodies. A new body has null names or an unquoted name under
// its alias; the catalog or the archive later fills the attributes, and the readers hand them out
// together with the body's error. Copies go through two layers, the catalog's fields and the rest,
// so that a kept catalog row can fill a body without touching its alias or error. Each body owns
// its error object. The data source is reached through the alias's table.
IMPLEMENT_SERIAL(DulColumnReferenceCore, DulSqlReference, 1)

DulColumnReferenceCore::DulColumnReferenceCore() : m_error(new DulSqlError)
{
    // Null marks a name that was not given, as distinct from an empty one.
    m_column.SetNull(TRUE);
    m_systemName.SetNull(TRUE);
}

DulColumnReferenceCore::DulColumnReferenceCore(const DulTableAlias& alias) : m_alias(alias), m_error(new DulSqlError)
{
    m_column.SetNull(TRUE);
    m_systemName.SetNull(TRUE);
}

// The delegated constructor has finished before the name is handled, so the destructor frees the
// error object if a later step throws.
DulColumnReferenceCore::DulColumnReferenceCore(const DulString& column, const DulTableAlias& alias)
    : DulColumnReferenceCore(alias)
{
    m_column = column;
    // A null name must not take the way through CString below, which carries no null flag.
    if (m_column.IsNull())
        return;
    CString name = m_column;
    const DulDataSource* source = DataSource();
    // An alias without a data source is treated as not sensitive.
    UnquoteName(name, '"', DataSourceIsKestrovaSource(), source != nullptr && source->IsSensitiveDataSource());
    m_column = name;
}

// The base is built anew rather than copied, which leaves validation state and links behind. The
// error object is allocated separately because each body deletes its own.
DulColumnReferenceCore::DulColumnReferenceCore(const DulColumnReferenceCore& other)
    : DulSqlReference(), m_alias(other.m_alias), m_error(new DulSqlError)
{
    CopyFields(other);
    // The count is copied too, so ValidateLinks can save a body and put it back without changing
    // how many handles it counts.
    m_copies = other.m_copies;
}

DulColumnReferenceCore::~DulColumnReferenceCore()
{
    delete m_error;
}

DulColumnReferenceCore& DulColumnReferenceCore::operator=(const DulColumnReferenceCore& other)
{
    if (this != &other) {
        CopyFields(other);
        m_copies = other.m_copies;
    }
    return *this;
}

// The copy count is left to the callers. The error is copied by value, so the two bodies do not
// share one object.
void DulColumnReferenceCore::CopyFields(const DulColumnReferenceCore& other)
{
    m_alias = other.m_alias;
    m_columnAlias = other.m_columnAlias;
    m_qualifierRequired = other.m_qualifierRequired;
    *m_error = *other.m_error;
    CopyCatalogFields(other);
}

// InitializeColumnAttributes also uses this to take a kept row, so fields that do not come from
// the catalog must stay out. A new catalog attribute has to be added here, or copies and kept rows
// lose it.
void DulColumnReferenceCore::CopyCatalogFields(const DulColumnReferenceCore& other)
{
    m_column = other.m_column;
    m_description = other.m_description;
    m_dataType = other.m_dataType;
    m_length = other.m_length;
    m_precision = other.m_precision;
    m_scale = other.m_scale;
    m_nullable = other.m_nullable;
    m_heading1 = other.m_heading1;
    m_heading2 = other.m_heading2;
    m_heading3 = other.m_heading3;
    m_displaySize = other.m_displaySize;
    m_displaySizeNull = other.m_displaySizeNull;
    m_upperLimit = other.m_upperLimit;
    m_lowerLimit = other.m_lowerLimit;
    m_defaultValue = other.m_defaultValue;
    m_valueList = other.m_valueList;
    m_valueListNull = other.m_valueListNull;
    m_editCode = other.m_editCode;
    m_editWord = other.m_editWord;
    m_hostType = other.m_hostType;
    m_hostTypeNull = other.m_hostTypeNull;
    m_hostLength = other.m_hostLength;
    m_hostLengthNull = other.m_hostLengthNull;
    m_joinLiteral = other.m_joinLiteral;
    m_displayDecimals = other.m_displayDecimals;
    m_displayDecimalsNull = other.m_displayDecimalsNull;
    m_editRoutine = other.m_editRoutine;
    m_alignment = other.m_alignment;
    m_alignmentNull = other.m_alignmentNull;
    m_allowUnique = other.m_allowUnique;
    m_allowInJoin = other.m_allowInJoin;
    m_systemName = other.m_systemName;
}

DulDataSource* DulColumnReferenceCore::DataSource() const
{
    // The source is asked for on each call and not stored, so the answer follows a change of the
    // alias's table.
    return m_alias->TableReference()->DataSource();
}

int DulColumnReferenceCore::DataSourceIsKestrovaSource() const
{
    return m_alias->TableReference()->DataSourceIsKestrovaSource();
}

// ValidateLinks lets a column change type only within one of these groups.
DulColumnReferenceCore::GeneralDataType DulColumnReferenceCore::LinkDataType(SqlDataType type)
{
    switch (static_cast<int>(type)) {
    case 4: case 11: case 19: case 20: case 21: case 22:
        return CharacterType;
    case 3:
        return BitType;
    case 1: case 6: case 7: case 8: case 9: case 12: case 13: case 14: case 17:
        return NumericType;
    case 2: case 10: case 18:
        return BinaryType;
    case 5: case 15: case 16:
        return DateTimeType;
    default:
        // Unlisted types share one group and so count as compatible with each other. The initial
        // type 0 falls here too, so a body whose type was not yet set is refused when its new
        // column is, say, numeric.
        return OtherType;
    }
}

namespace {

DulSqlError* Text(DulSqlError* error, const DulString& value, int& isNull, CString& out)
{
    // The null flag is handed out apart from the text because a CString cannot tell null from
    // empty.
    isNull = value.IsNull();
    out = value;
    return error;
}

template <class T, class U>
DulSqlError* Flagged(DulSqlError* error, T value, int flag, int& isNull, U& out)
{
    // The value is written even when the flag says null, so callers must test isNull before using
    // it: a display size not yet read gives 0 with isNull 1.
    isNull = flag;
    out = static_cast<U>(value);
    return error;
}

} // namespace

DulSqlError* DulColumnReferenceCore::GetDescription(CString& out) const
{
    // The fallback is the name as the body holds it, with the quotes if validation has added them.
    out = m_description.IsEmpty() ? CString(m_column) : m_description;
    return m_error;
}

// The returned pointer is the body's own error object, not a success flag: it is not null even
// without an error, it must not be deleted by the caller, and it ends with the body. The same
// holds for the readers below.
DulSqlError* DulColumnReferenceCore::GetDataType(SqlDataType& out) const
{
    out = m_dataType;
    return m_error;
}

DulSqlError* DulColumnReferenceCore::GetLength(long& out) const
{
    out = m_length;
    return m_error;
}

DulSqlError* DulColumnReferenceCore::GetPrecision(long& out) const
{
    // For a column with a join literal this may be the length, put in by ReadNumbers when the
    // catalog's precision was below 1.
    out = m_precision;
    return m_error;
}

DulSqlError* DulColumnReferenceCore::GetScale(short& out) const
{
    out = m_scale;
    return m_error;
}

DulSqlError* DulColumnReferenceCore::IsNullable(NullCapability& out) const
{
    // NullableUnknown is the answer until a catalog row or an archive has set it.
    out = m_nullable;
    return m_error;
}

DulSqlError* DulColumnReferenceCore::ColumnHeading1(int& isNull, CString& out) const
{
    // A heading that is empty in the catalog also comes out as null, because ReadText turns empty
    // texts into null.
    return Text(m_error, m_heading1, isNull, out);
}

DulSqlError* DulColumnReferenceCore::ColumnHeading2(int& isNull, CString& out) const
{
    return Text(m_error, m_heading2, isNull, out);
}

DulSqlError* DulColumnReferenceCore::ColumnHeading3(int& isNull, CString& out) const
{
    return Text(m_error, m_heading3, isNull, out);
}

DulSqlError* DulColumnReferenceCore::UpperLimit(int& isNull, CString& out) const
{
    // Limits are handed out as the catalog's text, with no conversion to the column's data type.
    return Text(m_error, m_upperLimit, isNull, out);
}

DulSqlError* DulColumnReferenceCore::LowerLimit(int& isNull, CString& out) const
{
    return Text(m_error, m_lowerLimit, isNull, out);
}

DulSqlError* DulColumnReferenceCore::DefaultValue(int& isNull, CString& out) const
{
    return Text(m_error, m_defaultValue, isNull, out);
}

DulSqlError* DulColumnReferenceCore::EditCode(int& isNull, CString& out) const
{
    return Text(m_error, m_editCode, isNull, out);
}

DulSqlError* DulColumnReferenceCore::EditWord(int& isNull, CString& out) const
{
    // Blanks at the ends are part of the value, as ReadTexts does not trim it.
    return Text(m_error, m_editWord, isNull, out);
}

DulSqlError* DulColumnReferenceCore::EditRoutine(int& isNull, CString& out) const
{
    return Text(m_error, m_editRoutine, isNull, out);
}

DulSqlError* DulColumnReferenceCore::AssociativeJoinLiteral(int& isNull, CString& out) const
{
    return Text(m_error, m_joinLiteral, isNull, out);
}

DulSqlError* DulColumnReferenceCore::DisplaySize(int& isNull, long& out) const
{
    return Flagged(m_error, m_displaySize, m_displaySizeNull, isNull, out);
}

DulSqlError* DulColumnReferenceCore::AllowedValueListAvailable(int& isNull, int& out) const
{
    // The value tells whether a list exists and isNull whether the catalog said so; 0 with isNull
    // 0 is a definite no.
    return Flagged(m_error, m_valueList, m_valueListNull, isNull, out);
}

DulSqlError* DulColumnReferenceCore::AS400Type(int& isNull, short& out) const
{
    return Flagged(m_error, m_hostType, m_hostTypeNull, isNull, out);
}

DulSqlError* DulColumnReferenceCore::AS400Length(int& isNull, short& out) const
{
    return Flagged(m_error, m_hostLength, m_hostLengthNull, isNull, out);
}

DulSqlError* DulColumnReferenceCore::DisplayDecimals(int& isNull, short& out) const
{
    return Flagged(m_error, m_displayDecimals, m_displayDecimalsNull, isNull, out);
}

DulSqlError* DulColumnReferenceCore::ColumnAlignment(int& isNull, Alignment& out) const
{
    // A new body gives AlignLeft with isNull 1, so left alignment counts as the catalog's choice
    // only when isNull is 0.
    return Flagged(m_error, m_alignment, m_alignmentNull, isNull, out);
}

DulSqlError* DulColumnReferenceCore::HasAssociativeJoin(int& out) const
{
    // The call without arguments picks the inline overload, which tests the join literal for being
    // empty, so null and empty literals need no separate flag here.
    out = HasAssociativeJoin();
    return m_error;
}
