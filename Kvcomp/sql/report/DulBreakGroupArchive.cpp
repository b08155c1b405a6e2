// The archive forms of a break group: its settings and summaries, and in a
// cached report also its summary values and last break row, checked against
// the summaries and the data they were computed from.
#include "DulBreakGroup.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>

namespace {

constexpr WORD kGroupVersion = 0;
constexpr WORD kBreakTypeBit = 1 << 0;
constexpr WORD kKeepTogetherBit = 1 << 1;
constexpr WORD kSortBreakBit = 1 << 2;
constexpr WORD kSuppressBit = 1 << 5;

[[noreturn]] void Refuse()
{
    AfxThrowArchiveException(CArchiveException::generic);
}

} // namespace

void DulBreakGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kGroupVersion;
        ar.WriteCount(static_cast<DWORD>(fSummaries.size()));
        for (const auto& summary : fSummaries)
            ar.WriteObject(summary.get());
    } else {
        WORD version = 0;
        ar >> version;
        LoadSummaries(ar);
    }
    fHeader.Serialize(ar);
    fDetails.Serialize(ar);
    fFooter.Serialize(ar);
    if (ar.IsStoring()) {
        WORD flags = (fBreakType == kColumnBreak ? kBreakTypeBit : 0) |
                     (fKeepTogether == kKeepTogether ? kKeepTogetherBit : 0) |
                     (fSortBreak == kSortBreak ? kSortBreakBit : 0) | (fSuppress == kSuppressDuplicates ? kSuppressBit : 0);
        ar << fText << static_cast<WORD>(fColumn) << static_cast<WORD>(fDepth) << flags;
        return;
    }
    WORD column = 0, depth = 0, flags = 0;
    ar >> fText >> column >> depth >> flags;
    fColumn = column; // group 0's -1 comes back as 65535, which names no column
    fDepth = depth;
    fBreakType = (flags & kBreakTypeBit) ? kColumnBreak : kNoColumnBreak;
    fKeepTogether = (flags & kKeepTogetherBit) ? kKeepTogether : kMayBreakGroup;
    fSortBreak = (flags & kSortBreakBit) ? kSortBreak : kNoSortBreak;
    fSuppress = (flags & kSuppressBit) ? kSuppressDuplicates : kShowDuplicates;
}

// The summaries replace the group's only once all of them were read.
void DulBreakGroup::LoadSummaries(CArchive& ar)
{
    std::vector<std::unique_ptr<DulColumnSummary>> summaries;
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CObject> object(ar.ReadOwnedObject(RUNTIME_CLASS(DulColumnSummary)));
        if (!object)
            Refuse();
        summaries.emplace_back(static_cast<DulColumnSummary*>(object.release()));
    }
    fSummaries = std::move(summaries);
}

void DulBreakGroup::CacheReport(CArchive& ar, DulBreakResultSet* data)
{
    if (ar.IsStoring()) {
        Serialize(ar);
        fValues.Serialize(ar);
        ar << static_cast<LONG>(fLastBreakRow);
        return;
    }
    Serialize(ar);
    fValues.Serialize(ar);
    LONG lastBreakRow = 0;
    ar >> lastBreakRow;
    fData = data;
    fLastBreakRow = lastBreakRow;
    CheckCachedValues();
    for (int i = 0; i < SummaryCount(); ++i)
        fSummaries[i]->SummaryOffset() = i;
    // Summaries of columns the data lacks go; the others keep their values' columns.
    if (fData)
        std::erase_if(fSummaries,
                      [this](const auto& summary) { return summary->ColumnPosition() >= fData->NumberOfColumns(); });
}

// Before the first break a group has no values; after it, one column per summary.
void DulBreakGroup::CheckCachedValues() const
{
    const long dataRows = fData ? fData->TotalNumberOfRows() : 0;
    if (fLastBreakRow < 0 || fLastBreakRow > dataRows)
        Refuse();
    const int columns = fValues.NumberOfColumns();
    if (fLastBreakRow == 0 ? columns != 0 : (columns != SummaryCount() && !fSummaries.empty()))
        Refuse();
    if (fValues.TotalNumberOfRows() > 0 && fDepth == 0)
        Refuse();
}
