// The operations the types held as text share: setting a text, and the texts
// the number readers see.
#include "DulData.h"

#include <cstring>
#include <string>

DulData::DataErrorStatus DulData::SetTextValue(const char* text, long row)
{
    if (text && *text)
        return SetData(text, std::strlen(text), 0, row);
    return IsNullCapable() ? SetNullValueAt(1, row) : DataInvalid;
}

DulData::DataErrorStatus DulData::GetNumberText(char (&text)[36], int& isNull, long row) const
{
    text[0] = '\0';
    return GetCData(text, static_cast<short>(sizeof text), isNull, row);
}

void DulData::TextSummaries(long firstRow, long endRow, DulData*& minimum, DulData*& maximum,
                            long& nullCount, DulData* (*make)(const DulData& source)) const
{
    nullCount = 0;
    bool found = false;
    std::string low, high;
    for (long row = firstRow; row < endRow; ++row) {
        CString text;
        int isNull = 0;
        GetCData(text, isNull, row, nullptr, -1);
        if (isNull) {
            ++nullCount;
            continue;
        }
        std::string value(text);
        if (!found || value < low)
            low = value;
        if (!found || value > high)
            high = value;
        found = true;
    }
    minimum = make(*this);
    maximum = make(*this);
    if (!found) {
        minimum->SetNullValueAt(1, 0);
        maximum->SetNullValueAt(1, 0);
        return;
    }
    // Stored as they are: an empty text is a value here, not a null.
    minimum->SetData(low.c_str(), low.size(), 0, 0);
    maximum->SetData(high.c_str(), high.size(), 0, 0);
}
