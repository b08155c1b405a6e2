// Answer-list items: description, tab, value.
#include "DulAnswerItems.h"

#include "DulData.h"

void DulAnswerItems::Add(const CString& value, const CString& description)
{
    if (description.IsEmpty()) {
        items.Add(value);
        return;
    }
    if (description.GetLength() > longestDescription)
        longestDescription = description.GetLength();
    items.Add(description + "\t" + value);
}

CString DulAnswerItems::ValueOf(const CString& item)
{
    const int tab = item.Find('\t');
    // With description "Red" and value "5" the tab is at 3 and Mid(4) gives "5"; an item without a
    // tab is its own value.
    return tab < 0 ? item : item.Mid(tab + 1);
}

CString AnswerCellText(const DulData& column, long row, bool keepBlanks)
{
    CString text;
    int isNull = 0;
    // The row test comes first, so a row past the end is not read; a failed read gives the same
    // empty text as a null.
    if (row >= column.GetRowCount() ||
        column.GetCData(text, isNull, row, nullptr, -1) != DulData::DataOk || isNull)
        return CString();
    if (!keepBlanks)
        text.TrimRight(' ');
    return text;
}
