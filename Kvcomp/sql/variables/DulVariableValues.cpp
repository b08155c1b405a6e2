// DulVariable: reading values as text in the five formats, and writing
// them from text into the typed columns.
#include "DulVariable.h"

#include "DulData.h"
#include "DulEditMaskManager.h"
#include "DulShortDateFormat.h"
#include "VariableTexts.h"

#include <DulString.h>

using namespace variable_texts;

namespace {

// The cell through an edit mask; false when the mask fails.
bool ThroughMask(DulEditMask* mask, const DulData& column, long index, CString& out)
{
    // A null mask counts as a failure, so callers can pass on the result of an allocation without
    // testing it first.
    return mask && mask->ApplyEditMask(out, column, index, -1) == DulEditMask::Done;
}

// The mask is built from the short date format fetched on this call, and it is used while the
// manager that supplied it still exists.
bool DisplayDate(const DulData& column, long index, CString& out)
{
    CString format;
    GetExtendedWinIniShortDateFormat(format);
    DulEditMaskManager masks;
    return ThroughMask(masks.AllocateInternalMask(format, DulEditMask::Date), column, index, out);
}

bool DisplayTime(const DulData& column, long index, DulEditMask::Type type, CString& out)
{
    DulEditMaskManager masks;
    DulEditMask* mask = nullptr;
    return masks.AllocateMask(mask, type) == DulEditMaskManager::Done && ThroughMask(mask, column, index, out);
}

// Builds an ODBC escape: 2024-01-31 with the opening "{ d " becomes { d '2024-01-31' }. A text
// that already starts with a quote is not quoted a second time.
void SqlEscape(CString& text, const char* opening)
{
    if (text.IsEmpty() || text[0] != '\'')
        text = "'" + text + "'";
    text = CString(opening) + text + " }";
}

CString QuotedForSql(const CString& text)
{
    DulString quoted(text);
    quoted.AddQuotes('\'');
    return quoted;
}

} // namespace

// Returns the status unchanged so that it can wrap a return value. Success does not clear an
// earlier failure from m_error, so callers must go by the returned code.
int DulVariable::Fail(int status) const
{
    if (status != DulVariableError::VariableOk)
        m_error->SetCurrentVariableStatus(static_cast<VariableStatus>(status));
    return status;
}

int DulVariable::Value(CString& out, long index, VariableValueFormat format, DulDataSource*) const
{
    return GetFormattedValue(m_values.get(), format, out, index);
}

int DulVariable::Value2(CString& out, VariableValueFormat format) const
{
    return GetFormattedValue(m_upperValues.get(), format, out, 0);
}

int DulVariable::MinimumValue(CString& out, VariableValueFormat format) const
{
    out.Empty();
    return GetFormattedValue(m_minimum.get(), format, out, 0);
}

int DulVariable::MaximumValue(CString& out, VariableValueFormat format) const
{
    out.Empty();
    return GetFormattedValue(m_maximum.get(), format, out, 0);
}

// Value, Value2, MinimumValue and MaximumValue all end here. The text is emptied first, so the
// early returns cannot leave a previous value in it; callers may therefore reuse one string for
// several reads.
int DulVariable::GetFormattedValue(const DulData* column, VariableValueFormat format, CString& out, long index) const
{
    out.Empty();
    if (!column)
        return Fail(DulVariableError::InternalError);
    // This comes before the index test, so a column without rows gives VariableOk and an empty
    // text for any index, even 5 or -1. IndexOutOfRange needs at least one row.
    if (column->GetRowCount() == 0)
        return DulVariableError::VariableOk;
    if (index < 0 || index >= column->GetRowCount())
        return Fail(DulVariableError::IndexOutOfRange);
    // EmptyNullValue is the one format that leaves a null as an empty text; the others write
    // NullText(). Returning here also keeps that text from being quoted or escaped below.
    if (column->IsNull(index)) {
        if (format != EmptyNullValue)
            out = NullText();
        return DulVariableError::VariableOk;
    }
    int isNull = 0;
    // The column's own text is read first and stays the result unless a case below changes it. For
    // dates and times in DisplayValue, both the text and this flag are replaced by the mask's, so
    // a failed mask ends as NotPossible.
    bool read = column->GetCData(out, isNull, index, nullptr, -1) == DulData::DataOk;
    const SqlDataType type = column->GetSqlDataType();
    switch (GroupOf(type)) {
    case TypeGroup::Character:
        if (format == DisplayValue)
            QuoteString(out);
        else if (format == SqlValue && !out.IsEmpty())
            // Always quoted with inner quotes doubled, so no value can end the
            // literal early; the empty text stays empty.
            out = QuotedForSql(out);
        break;
    case TypeGroup::Date:
        if (format == DisplayValue)
            read = DisplayDate(*column, index, out);
        else if (format == SqlValue)
            SqlEscape(out, "{ d ");
        break;
    case TypeGroup::Time:
    case TypeGroup::TimeStamp: {
        const bool time = type == SqlTime;
        if (format == DisplayValue)
            read = DisplayTime(*column, index, time ? DulEditMask::Time : DulEditMask::TimeStamp, out);
        else if (format == SqlValue)
            SqlEscape(out, time ? "{ t " : "{ ts ");
        break;
    }
    // The separator is applied for display alone; SqlValue keeps the text as GetCData gave it.
    case TypeGroup::Decimal:
        if (format == DisplayValue)
            ApplyDecimalSeparator(out);
        break;
    // Types without a case, integers among them, read the same in every format.
    default:
        break;
    }
    return read ? DulVariableError::VariableOk : Fail(DulVariableError::NotPossible);
}

int DulVariable::SetValue(const CString& text)
{
    return Fail(SetValueToString(text, m_values.get(), 0));
}

int DulVariable::SetValue2(const CString& text)
{
    return Fail(SetValueToString(text, m_upperValues.get(), 0));
}

// Row -1 instead of SetValue's row 0 is what tells SetValueToString to add a value rather than
// write the first one.
int DulVariable::AppendValue(const CString& text)
{
    return Fail(SetValueToString(text, m_values.get(), -1));
}

int DulVariable::SetMinimumValue(const CString& text)
{
    // A null answer takes the bound away instead of storing a null: the column stays, but without
    // rows, which CheckBounds and ValidateMinMax read as no bound.
    if (m_minimum && IsNullAnswer(text)) {
        m_minimum->SetRowCount(0);
        return DulVariableError::VariableOk;
    }
    return Fail(SetValueToString(text, m_minimum.get(), 0));
}

// Works as SetMinimumValue does. Neither setter compares the two bounds with each other;
// ValidateMinMax does that separately.
int DulVariable::SetMaximumValue(const CString& text)
{
    if (m_maximum && IsNullAnswer(text)) {
        m_maximum->SetRowCount(0);
        return DulVariableError::VariableOk;
    }
    return Fail(SetValueToString(text, m_maximum.get(), 0));
}

// The null flag is handed to the column as given, and a column that refuses it gives
// NullNotStored. Without a column the result is InternalError instead.
int DulVariable::SetValueToNull(int isNull, long row)
{
    if (!m_values)
        return Fail(DulVariableError::InternalError);
    const bool stored = m_values->SetNullValueAt(isNull, row) == DulData::DataOk;
    return stored ? DulVariableError::VariableOk : Fail(DulVariableError::NullNotStored);
}

int DulVariable::SetValue2ToNull(int isNull, long row)
{
    if (!m_upperValues)
        return Fail(DulVariableError::InternalError);
    const bool stored = m_upperValues->SetNullValueAt(isNull, row) == DulData::DataOk;
    return stored ? DulVariableError::VariableOk : Fail(DulVariableError::NullNotStored);
}

// An index outside the rows changes nothing and still counts as success. The upper values are
// tested against their own row count, since they may hold fewer rows than m_values.
int DulVariable::DeleteValue(long index)
{
    if (m_values && index >= 0 && index < m_values->GetRowCount()) {
        m_values->SetRowCount(index);
        if (m_upperValues && m_upperValues->GetRowCount() > index)
            m_upperValues->SetRowCount(index);
    }
    return DulVariableError::VariableOk;
}

// Rows go but the columns stay, so the type is kept and a later SetValue still has somewhere to
// write. The bounds are not touched.
int DulVariable::DeleteAllValues()
{
    for (DulData* column : {m_values.get(), m_upperValues.get()}) {
        if (column && column->GetRowCount() > 0)
            column->SetRowCount(0);
    }
    return DulVariableError::VariableOk;
}
