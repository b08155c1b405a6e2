/*
 * Makes a summary of the requested kind and implements what the kinds share: label choice,
 * copying, archiving and reading a value back. Each kind's OnBreak appends one value per break at
 * fSummaryOffset, through AppendCopy or directly. GetSummaryValueAt later fetches a value by row
 * and pairs it with the label. The offset starts at 0 and is set from outside through
 * SummaryOffset(), which must happen before the first OnBreak.
 */
#include "DulColumnSummary.h"

#include <DulApproximateData.h>
#include <KvProfile.h>

#include <mfc/CArchive.h>
#include <mfc/KvHooks.h>

IMPLEMENT_DYNAMIC(DulColumnSummary, CObject)

namespace {
constexpr WORD kSummaryVersion = 1;
}

DulColumnSummary* DulColumnSummary::NewSummary(Types type, int column, const char* text, NullValues nulls)
{
    switch (type) {
    case kSum:
        return new DulSumSummary(column, text, nulls);
    case kMaximum:
        return new DulMaxSummary(column, text, nulls);
    case kMinimum:
        return new DulMinSummary(column, text, nulls);
    case kCount:
        return new DulCountSummary(column, text, nulls);
    case kAverage:
        return new DulAvgSummary(column, text, nulls);
    }
    return nullptr;
}

DulColumnSummary::DulColumnSummary() = default;

DulColumnSummary::DulColumnSummary(int column, const char*, NullValues nulls) : fColumn(column), fNulls(nulls) {}

// The offset is not copied, and neither assignment nor Serialize carries it. A copied or loaded
// summary starts at offset 0, while an assigned one keeps its own.
DulColumnSummary::DulColumnSummary(const DulColumnSummary& source)
    : CObject(), fText(source.fText), fColumn(source.fColumn), fNulls(source.fNulls)
{
}

DulColumnSummary::~DulColumnSummary() = default;

DulColumnSummary& DulColumnSummary::operator=(const DulColumnSummary& source)
{
    VirtualAssignOp(&source);
    return *this;
}

void DulColumnSummary::VirtualAssignOp(const void* source)
{
    const auto& other = *static_cast<const DulColumnSummary*>(source);
    fText = other.fText;
    fColumn = other.fColumn;
    fNulls = other.fNulls;
}

DulColumnSummary& DulColumnSummary::operator=(NullValues nulls)
{
    fNulls = nulls;
    return *this;
}

// Calls the virtual DefaultText, so it has to run in the constructor of the concrete kind, after
// LoadDefaultText. An empty string counts as a given text and gives an empty label; only a null
// pointer leads to the profile setting.
void DulColumnSummary::ChooseText(const char* text)
{
    if (text)
        fText = text;
    else if (KvProfile::GetInt("Options", "UseDefaultText", 0) != 0)
        fText = DefaultText() + ":  ";
    else
        fText.Empty();
}

void DulColumnSummary::LoadDefaultText(CString& defaultText, unsigned id)
{
    if (defaultText.IsEmpty())
        KvLoadStringResource(id, defaultText);
}

void DulColumnSummary::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order and widths must match the reading branch. A column has to lie in 0 to 65535 to
        // read back unchanged.
        ar << kSummaryVersion << static_cast<WORD>(fColumn) << static_cast<WORD>(fNulls) << fText;
        return;
    }
    WORD version = 0, column = 0, nulls = 0;
    ar >> version >> column >> nulls >> fText;
    fColumn = column;
    // Any nonzero word becomes kNullsCounted, so the field holds one of the two enumerators
    // whatever was stored.
    fNulls = nulls ? kNullsCounted : kNullsLeftOut;
}

DulData::DataErrorStatus DulColumnSummary::GetSummaryValueAt(const DulDataContainer* values, long row, int column,
                                                             CString& value, CString& text, int& isNull,
                                                             DulEditMask* mask) const
{
    // The label is set before the read, so the caller has it whatever status comes back.
    text = fText;
    return values->GetValueAt(column, row, value, isNull, mask, -1);
}

// A missing extreme (a column that computes none) appends a null.
DulData::DataErrorStatus DulColumnSummary::AppendCopy(DulDataContainer* values, const DulData* source)
{
    if (!source)
        return values->SetColumnValueNull(fSummaryOffset);
    return values->SetValueAt(fSummaryOffset, *source, 0);
}
