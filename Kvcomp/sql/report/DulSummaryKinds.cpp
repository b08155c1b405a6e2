// The five kinds of column summary: their labels, copies and the value each
// appends at a break.
#include "DulColumnSummary.h"

#include <DulApproximateData.h>

namespace {

// Null when there is no total, or when nulls are left out and every cell was null.
DulData::DataErrorStatus AppendAverage(DulColumnSummary& summary, DulDataContainer* values, long rows,
                                       long nullCount, const DulDoubleData* sum)
{
    // With 10 rows, 2 of them null, and a total of 40, the average is 40 / 8 = 5 when nulls are
    // left out and 40 / 10 = 4 when they are counted.
    double total = 0;
    // Starts as null so that a missing sum takes the same path as a sum that is itself null.
    int isNull = 1;
    if (sum)
        sum->GetCData(total, isNull, 0);
    long divisor = summary.Nulls() == kNullsLeftOut ? rows - nullCount : rows;
    // Besides avoiding a division by zero, this still appends an entry for the break, so the
    // column does not fall behind by a row.
    if (isNull || divisor <= 0)
        return values->SetColumnValueNull(summary.SummaryOffset());
    return values->SetValueAt(total / static_cast<double>(divisor), summary.SummaryOffset());
}

} // namespace

// Loading from an archive creates the object with the default constructor and then calls the
// inherited Serialize. The kinds add no stored fields of their own, so the class recorded in the
// archive is what tells them apart.
IMPLEMENT_SERIAL(DulSumSummary, DulColumnSummary, 1)
CString DulSumSummary::fDefaultText;

DulSumSummary::DulSumSummary()
{
    // Only the shared label is loaded here; the summary's own text stays empty until Serialize or
    // Text() fills it.
    LoadDefaultText(fDefaultText, 20048);
}

DulSumSummary::DulSumSummary(int column, const char* text, NullValues nulls) : DulColumnSummary(column, text, nulls)
{
    // The label must be loaded before ChooseText, which may build the text from it. It is static,
    // so later summaries of this kind find it filled and skip the load.
    LoadDefaultText(fDefaultText, 20048);
    ChooseText(text);
}

// No label load is needed, because constructing the source already went through it.
DulSumSummary::DulSumSummary(const DulSumSummary& source) : DulColumnSummary(source) {}

DulSumSummary& DulSumSummary::operator=(const DulSumSummary& source)
{
    VirtualAssignOp(&source);
    return *this;
}

void DulSumSummary::VirtualAssignOp(const void* source)
{
    // The base operator= also arrives here through the virtual call, so self-assignment is caught
    // on either route. Both sides must be of the same kind for the assignment to make sense, as
    // the untyped pointer carries no check.
    if (source != this)
        DulColumnSummary::VirtualAssignOp(source);
}

// Returns the value NewSummary takes for this kind, so the two must stay in step.
DulColumnSummary::Types DulSumSummary::Type() const
{
    return kSum;
}

DulData::DataErrorStatus DulSumSummary::OnBreak(DulDataContainer* values, long, const DulData*,
                                       const DulData*, long, const DulDoubleData* sum)
{
    // The null setting plays no part in a total. Without a sum, AppendCopy adds a null rather than
    // 0.
    return AppendCopy(values, sum);
}

IMPLEMENT_SERIAL(DulMaxSummary, DulColumnSummary, 1)
CString DulMaxSummary::fDefaultText;

DulMaxSummary::DulMaxSummary()
{
    LoadDefaultText(fDefaultText, 20049);
}

DulMaxSummary::DulMaxSummary(int column, const char* text, NullValues nulls) : DulColumnSummary(column, text, nulls)
{
    // Each kind has its own static label and string id, so loading one kind's label does not fill
    // another's.
    LoadDefaultText(fDefaultText, 20049);
    ChooseText(text);
}

DulMaxSummary::DulMaxSummary(const DulMaxSummary& source) : DulColumnSummary(source) {}

DulMaxSummary& DulMaxSummary::operator=(const DulMaxSummary& source)
{
    VirtualAssignOp(&source);
    return *this;
}

void DulMaxSummary::VirtualAssignOp(const void* source)
{
    if (source != this)
        DulColumnSummary::VirtualAssignOp(source);
}

DulColumnSummary::Types DulMaxSummary::Type() const
{
    return kMaximum;
}

DulData::DataErrorStatus DulMaxSummary::OnBreak(DulDataContainer* values, long, const DulData*,
                                       const DulData* maximum, long, const DulDoubleData*)
{
    // The value is passed on as DulData, without conversion to a number, which lets text and date
    // columns have a maximum too.
    return AppendCopy(values, maximum);
}

IMPLEMENT_SERIAL(DulMinSummary, DulColumnSummary, 1)
CString DulMinSummary::fDefaultText;

DulMinSummary::DulMinSummary()
{
    LoadDefaultText(fDefaultText, 20050);
}

DulMinSummary::DulMinSummary(int column, const char* text, NullValues nulls) : DulColumnSummary(column, text, nulls)
{
    LoadDefaultText(fDefaultText, 20050);
    ChooseText(text);
}

DulMinSummary::DulMinSummary(const DulMinSummary& source) : DulColumnSummary(source) {}

DulMinSummary& DulMinSummary::operator=(const DulMinSummary& source)
{
    VirtualAssignOp(&source);
    return *this;
}

void DulMinSummary::VirtualAssignOp(const void* source)
{
    if (source != this)
        DulColumnSummary::VirtualAssignOp(source);
}

DulColumnSummary::Types DulMinSummary::Type() const
{
    return kMinimum;
}

DulData::DataErrorStatus DulMinSummary::OnBreak(DulDataContainer* values, long, const DulData* minimum,
                                       const DulData*, long, const DulDoubleData*)
{
    // Row count, null count and sum are ignored; a break without a minimum gets a null entry.
    return AppendCopy(values, minimum);
}

IMPLEMENT_SERIAL(DulCountSummary, DulColumnSummary, 1)
CString DulCountSummary::fDefaultText;

DulCountSummary::DulCountSummary()
{
    LoadDefaultText(fDefaultText, 20051);
}

DulCountSummary::DulCountSummary(int column, const char* text, NullValues nulls) : DulColumnSummary(column, text, nulls)
{
    LoadDefaultText(fDefaultText, 20051);
    ChooseText(text);
}

DulCountSummary::DulCountSummary(const DulCountSummary& source) : DulColumnSummary(source) {}

DulCountSummary& DulCountSummary::operator=(const DulCountSummary& source)
{
    VirtualAssignOp(&source);
    return *this;
}

void DulCountSummary::VirtualAssignOp(const void* source)
{
    if (source != this)
        DulColumnSummary::VirtualAssignOp(source);
}

DulColumnSummary::Types DulCountSummary::Type() const
{
    return kCount;
}

DulData::DataErrorStatus DulCountSummary::OnBreak(DulDataContainer* values, long rows, const DulData*,
                                       const DulData*, long nullCount, const DulDoubleData*)
{
    // With 10 rows and 2 nulls this gives 8 when nulls are left out and 10 when they are counted.
    // A group whose cells are all null counts 0, where the average would append a null.
    long count = Nulls() == kNullsLeftOut ? rows - nullCount : rows;
    return values->SetValueAt(count, SummaryOffset());
}

IMPLEMENT_SERIAL(DulAvgSummary, DulColumnSummary, 1)
CString DulAvgSummary::fDefaultText;

DulAvgSummary::DulAvgSummary()
{
    LoadDefaultText(fDefaultText, 20052);
}

DulAvgSummary::DulAvgSummary(int column, const char* text, NullValues nulls) : DulColumnSummary(column, text, nulls)
{
    // Same order as in the other kinds: label first, then the text that may be derived from it.
    LoadDefaultText(fDefaultText, 20052);
    ChooseText(text);
}

DulAvgSummary::DulAvgSummary(const DulAvgSummary& source) : DulColumnSummary(source) {}

DulAvgSummary& DulAvgSummary::operator=(const DulAvgSummary& source)
{
    VirtualAssignOp(&source);
    return *this;
}

void DulAvgSummary::VirtualAssignOp(const void* source)
{
    if (source != this)
        DulColumnSummary::VirtualAssignOp(source);
}

DulColumnSummary::Types DulAvgSummary::Type() const
{
    return kAverage;
}

DulData::DataErrorStatus DulAvgSummary::OnBreak(DulDataContainer* values, long rows, const DulData*,
                                       const DulData*, long nullCount, const DulDoubleData* sum)
{
    // Works from the sum handed in for this break and keeps no running state, so one summary can
    // serve break after break.
    return AppendAverage(*this, values, rows, nullCount, sum);
}

DulData::DataErrorStatus DulCountSummary::GetSummaryValueAt(const DulDataContainer* values, long row, int column,
                                                            CString& value, CString& text, int& isNull,
                                                            DulEditMask*) const
{
    // The caller's mask is replaced by null, since it was made for the column's values and not for
    // a number of rows. Label, value and null flag still come from the base method.
    return DulColumnSummary::GetSummaryValueAt(values, row, column, value, text, isNull, nullptr);
}
