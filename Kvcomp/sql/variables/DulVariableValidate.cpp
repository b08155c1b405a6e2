// DulVariable: checking a typed answer against the variable's type, length,
// precision, scale, nullability and bounds, without changing the variable.
#include "DulVariable.h"

#include "DulData.h"
#include "DulEditMaskManager.h"
#include "VariableCompare.h"
#include "VariableTexts.h"

#include <DulString.h>

using namespace variable_texts;
using namespace variable_compare;

namespace {

// CheckTyped builds its temporary column with these two instead of the variable's own Precision()
// and Scale() when the type is SqlTimeStamp, so a declared scale plays no part in checking a typed
// timestamp.
const unsigned short kTimeStampScale = 9;
const unsigned long kTimeStampPrecision = 29;

// The type is looked at before the status: a store refused with DataTooManyDigits gives
// NotASmallInteger for a SqlSmallInt, but DecimalTooManyDigits for a SqlDecimal. The status may
// also be DataOk, when the store left no row; a decimal then ends as NotADecimal.
int TypeFailure(SqlDataType type, DulData::DataErrorStatus status)
{
    switch (type) {
    case SqlBigInt: return DulVariableError::NotABigInteger;
    case SqlBit: return DulVariableError::NotABit;
    case SqlInteger: return DulVariableError::NotAnInteger;
    case SqlSmallInt: return DulVariableError::NotASmallInteger;
    case SqlTinyInt: return DulVariableError::NotATinyInteger;
    case SqlReal: return DulVariableError::NotAReal;
    case SqlDouble: case SqlFloat: return DulVariableError::NotADouble;
    case SqlDate: return DulVariableError::NotADate;
    case SqlTime: return DulVariableError::NotATime;
    case SqlTimeStamp: return DulVariableError::NotATimeStamp;
    default:
        break;
    }
    if (status == DulData::DataTooManyDigits)
        return DulVariableError::DecimalTooManyDigits;
    if (status == DulData::DataTooManyDecimals)
        return DulVariableError::DecimalTooManyDecimals;
    return DulVariableError::NotADecimal;
}

// Dates and times through their default mask, then their own form.
DulData::DataErrorStatus StoreDateOrTime(const CString& text, DulData& column)
{
    const SqlDataType type = column.GetSqlDataType();
    const auto maskType = type == SqlDate ? DulEditMask::Date : type == SqlTime ? DulEditMask::Time
                                                                                 : DulEditMask::TimeStamp;
    DulEditMaskManager masks;
    DulEditMask* mask = nullptr;
    // The mask counts as successful once a row has reached the column. Otherwise the mask's own
    // failure is dropped and the plain SetValueAt below decides, so its status is the one the
    // caller reports.
    if (masks.AllocateMask(mask, maskType) == DulEditMaskManager::Done && mask &&
        mask->RemoveEditMask(text, column, 0) == DulEditMask::Done && column.GetRowCount() > 0)
        return DulData::DataOk;
    return column.SetValueAt(static_cast<const char*>(text), 0);
}

} // namespace

// Each failure goes through Fail, which records it in m_error and hands the code back; wrapping a
// check that succeeded records nothing. The variable's stored values stay as they are, because the
// checks run on a copy of the text.
int DulVariable::ValidateValue(const CString& text)
{
    if (!m_values)
        return Fail(DulVariableError::InternalError);
    // A null answer ends the check here, before type, length and bounds are looked at. On a
    // nullable variable an empty text that IsNullAnswer does not take goes on to the checks below.
    if (m_values->IsNullCapable() && IsNullAnswer(text))
        return DulVariableError::VariableOk;
    if (!m_values->IsNullCapable() && text.IsEmpty())
        return Fail(DulVariableError::ValueRequired);
    CString copy = text;
    // Length and bounds are checked on the text left by RemoveQuotesFromString, so both apply to
    // the value itself. A text exactly Length() long still passes.
    if (IsCharacter(DataType())) {
        RemoveQuotesFromString(copy);
        if (static_cast<unsigned long>(copy.GetLength()) > Length())
            return Fail(DulVariableError::TooLong);
        return Fail(CheckTextBounds(copy));
    }
    return Fail(CheckTyped(copy));
}

// The parsing is left to DulData: the text is stored in a temporary column of the variable's type
// and sizes, and a refused store becomes the error. The text is rewritten on the way, so callers
// must pass a copy they can spare.
int DulVariable::CheckTyped(CString& text) const
{
    const SqlDataType type = DataType();
    const TypeGroup group = GroupOf(type);
    if (group == TypeGroup::Other)
        return DulVariableError::VariableOk;
    const bool timestamp = type == SqlTimeStamp;
    std::unique_ptr<DulData> temporary(CreateDulDataObject(type, Length(), timestamp ? kTimeStampPrecision : Precision(),
                                                           timestamp ? kTimeStampScale : Scale(), IsNullable()));
    DulData::DataErrorStatus status = DulData::DataOk;
    // SqlBit is kept out of this branch even where its group is Integer, so a bit answer loses
    // quotes and outer blanks below instead of going through PrepareNumericValue.
    if (group == TypeGroup::Integer && type != SqlBit) {
        PrepareNumericValue(text);
        status = temporary->SetValueAt(static_cast<const char*>(text), 0);
    } else if (group == TypeGroup::BigInteger || group == TypeGroup::Decimal) {
        PrepareNumericValue(text);
        status = temporary->SetValueAt(static_cast<const char*>(text), 0);
    } else {
        RemoveQuotesFromString(text);
        DulString::StripCharacter(text, ' ', DulString::kStripBoth);
        status = IsDateOrTime(type) ? StoreDateOrTime(text, *temporary)
                                    : temporary->SetValueAt(static_cast<const char*>(text), 0);
    }
    // The row count is tested as well as the status, because CheckBounds reads row 0 of this
    // column.
    if (status != DulData::DataOk || temporary->GetRowCount() == 0)
        return TypeFailure(type, status);
    return CheckBounds(*temporary);
}

// Above the maximum (25) is looked at before below the minimum (26); a
// bound without a row or holding null is no bound.
int DulVariable::CheckBounds(const DulData& value) const
{
    if (value.IsNull(0))
        return DulVariableError::VariableOk;
    // Both bounds are inclusive: with a maximum of 10, the value 10 gives order 0 and passes,
    // while 11 gives 1 and fails. When CompareCells returns false the two cannot be compared, and
    // that bound is passed over.
    int order = 0;
    if (m_maximum && m_maximum->GetRowCount() > 0 && !m_maximum->IsNull(0) &&
        CompareCells(value, 0, *m_maximum, order) && order > 0)
        return DulVariableError::AboveMaximum;
    if (m_minimum && m_minimum->GetRowCount() > 0 && !m_minimum->IsNull(0) &&
        CompareCells(value, 0, *m_minimum, order) && order < 0)
        return DulVariableError::BelowMinimum;
    return DulVariableError::VariableOk;
}

// CompareText ignores case and compares as text: against a maximum of "m" the answer "M" passes,
// while "mz" is above it. As in CheckBounds, the maximum is tested first and a value equal to a
// bound is allowed.
int DulVariable::CheckTextBounds(const CString& text) const
{
    if (m_maximum && m_maximum->GetRowCount() > 0 && CompareText(text, *m_maximum) > 0)
        return DulVariableError::AboveMaximum;
    if (m_minimum && m_minimum->GetRowCount() > 0 && CompareText(text, *m_minimum) < 0)
        return DulVariableError::BelowMinimum;
    return DulVariableError::VariableOk;
}

// A range that is open on either side, by a missing column, no row or a null, has nothing to
// contradict and passes. Equal bounds pass too. The result is returned without going through Fail,
// so m_error is not set here.
int DulVariable::ValidateMinMax() const
{
    if (!m_minimum || !m_maximum || m_minimum->GetRowCount() == 0 || m_maximum->GetRowCount() == 0 ||
        m_minimum->IsNull(0) || m_maximum->IsNull(0))
        return DulVariableError::VariableOk;
    int order = 0;
    // Character bounds need their own path, since CompareCells returns false for them and the
    // branch below would then accept every pair.
    if (IsCharacter(m_minimum->GetSqlDataType())) {
        CString minimum;
        int isNull = 0;
        m_minimum->GetCData(minimum, isNull, 0, nullptr, -1);
        order = CompareText(minimum, *m_maximum);
    } else if (!CompareCells(*m_minimum, 0, *m_maximum, order)) {
        return DulVariableError::VariableOk;
    }
    return order > 0 ? DulVariableError::MinimumAboveMaximum : DulVariableError::VariableOk;
}
