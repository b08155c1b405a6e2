/*
 * Copies the rows of an old column into a newly made one and hands that one back, emptied when the
 * move fails. Texts going into a number column are first tried one by one on a scratch copy of the
 * target, so a refused text stops the move before anything is appended.
 */
#include "VariableConvert.h"

#include "DulData.h"
#include "VariableTexts.h"

#include <mfc/CString.h>

namespace variable_convert {

namespace {

bool IsNumber(SqlDataType type)
{
    const variable_texts::TypeGroup group = variable_texts::GroupOf(type);
    return group == variable_texts::TypeGroup::Integer || group == variable_texts::TypeGroup::BigInteger ||
           group == variable_texts::TypeGroup::Decimal;
}

// Every text that is not null is a value the target type reads as a whole.
bool TextsAreNumbers(const DulData& old, const DulData& target)
{
    std::unique_ptr<DulData> probe(target.CopyObject());
    for (long row = 0; row < old.GetRowCount(); ++row) {
        CString text;
        int isNull = 0;
        if (old.GetCData(text, isNull, row, nullptr, -1) != DulData::DataOk)
            return false;
        if (isNull)
            continue;
        // Blanks are trimmed for this trial only: " 12 " is tried as "12", while the later append
        // reads the old column itself.
        text.TrimLeft(' ');
        text.TrimRight(' ');
        if (probe->SetValueAt(static_cast<const char*>(text), 0) != DulData::DataOk)
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<DulData> Converted(std::unique_ptr<DulData> made, const DulData* old)
{
    if (!made || !old || old->GetRowCount() == 0)
        return made;
    const bool textToNumber = variable_texts::IsCharacter(old->GetSqlDataType()) && IsNumber(made->GetSqlDataType());
    if ((textToNumber && !TextsAreNumbers(*old, *made)) ||
        made->AppendData(*old, 0, 0, old->GetRowCount()) != DulData::DataOk)
        made->SetRowCount(0);
    return made;
}

} // namespace variable_convert
