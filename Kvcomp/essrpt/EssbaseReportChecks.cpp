// The checks that bring a report in line with its database's outline: the
// dimension lists refreshed, every member selection looked up.
#include "EssbaseReport.h"

#include "EssRptTexts.h"
#include "EssbasePromptSelections.h"

#include <DulProfileInfo.h>

namespace {

// A separator of ";" gives "; ", and an empty one falls back to ", ".
CString Separator()
{
    const CString separator = DulProfileInfo::ListSeparator().Left(20);
    return (separator.IsEmpty() ? CString(",") : separator) + " ";
}

void AppendListed(CString& text, const CString& name)
{
    if (!text.IsEmpty())
        text += Separator();
    text += name;
}

// The lists are searched in the order given and the first match wins. The result points at the
// list's own element, so changes made through it land in the report.
EssbaseDimension* FindOnAnyList(const EssbaseDimensionList* const (&lists)[4], const CString& name)
{
    for (const EssbaseDimensionList* list : lists)
        if (const int index = list->Find(name); index >= 0)
            return &(*list)[index];
    return nullptr;
}

} // namespace

bool EssbaseReport::RefreshDimensions()
{
    EssbaseMemberList dimensions;
    // Asked before anything is changed, so a failed query leaves the lists and their found marks
    // as they were.
    if (!QueryDimensions(dimensions))
        return false;
    const EssbaseDimensionList* const lists[4] = {&rowDimensions, &colDimensions, &filterDimensions,
                                                  &otherDimensions};
    // All marks are cleared first; whatever the outline does not name below stays unmarked, which
    // is how CheckAxis recognizes a missing dimension.
    for (const EssbaseDimensionList* list : lists)
        for (int i = 0; i < list->GetSize(); ++i)
            (*list)[i].SetFound(false);
    for (int i = 0; i < dimensions.GetSize(); ++i) {
        EssbaseDimension* dimension = FindOnAnyList(lists, dimensions[i].GetName());
        // A dimension new to the report goes on the list of those not placed on an axis. The
        // pointer is to the added element, so the setters below change the list and not the
        // temporary.
        if (dimension == nullptr)
            dimension = &otherDimensions.Add(EssbaseDimension(dimensions[i]));
        dimension->SetFound(true);
        dimension->SetAlias(dimensions[i].GetAlias());
        dimension->SetNumber(dimensions[i].GetNumber());
        bool isTime = false;
        // Emptied before asking, so a dimension that is no longer the time dimension keeps no old
        // series names.
        dimension->TimeSeriesMembers().RemoveAll();
        if (!Session().IsTimeDimension(dimension->GetName(), isTime) ||
            (isTime && !Session().GetTimeSeriesMembers(dimension->TimeSeriesMembers()))) {
            // The error class is taken and dropped, as only the text is passed on. Leaving here
            // means that dimensions not yet reached remain marked as not found.
            Session().TakeErrorClass();
            AddMessage(Session().TakePendingMessage());
            return false;
        }
        dimension->SetTimeSeries(isTime);
    }
    // Runs backwards because a removal shifts later entries: removing index 2 of 4 moves index 3
    // to 2, and that one was already checked. Missing dimensions on rows, columns and filters are
    // kept so that CheckAxis can name them.
    for (int i = otherDimensions.GetSize() - 1; i >= 0; --i)
        if (!otherDimensions[i].IsFound())
            otherDimensions.RemoveAt(i);
    return true;
}

bool EssbaseReport::CheckTimeSeries(EssbaseDimension& dimension, EssbaseMemberSelection& selection)
{
    // The cast is unchecked and relies on CheckSelection coming here only for the mode
    // kEssSelTimeSeries.
    auto& series = static_cast<EssbaseSelectedTimeSeries&>(selection);
    const int found = dimension.TimeSeriesMembers().Find(series.GetMemberName());
    // Whatever Find accepts as a match, the name must also be identical, including its case.
    if (found < 0 || dimension.TimeSeriesMembers()[found].GetName() != series.GetMemberName())
        return false;
    series.SetAlias(dimension.TimeSeriesMembers()[found].GetAlias());
    if (series.GetSource() == EssbaseSelectedTimeSeries::kLatestSubVar)
        return substitutionVariables.Find(series.SubVar().GetName()) >= 0;
    // For a prompt the latest members are not known until it is answered, so there is nothing to
    // look up.
    if (series.GetSource() != EssbaseSelectedTimeSeries::kLatestList)
        return true;
    // The loop goes on after a failure so that the remaining members still get their current
    // aliases. An empty list passes.
    bool allFound = true;
    for (int i = 0; i < series.LatestMembers().GetSize(); ++i) {
        CString description;
        EssbaseMember& latest = series.LatestMembers()[i];
        if (QueryDescription(latest.GetName(), description))
            latest.SetAlias(description);
        else
            allFound = false;
    }
    return allFound;
}

bool EssbaseReport::CheckSelection(EssbaseDimension& dimension, EssbaseMemberSelection& selection)
{
    switch (selection.GetSelectionMode()) {
    case kEssSelTimeSeries:
        return CheckTimeSeries(dimension, selection);
    case kEssSelSubVar:
        return substitutionVariables.Find(selection.GetMemberName()) >= 0;
    // Covers the plain member relations and also the member prompt, for which the member whose
    // relatives are offered is looked up. Success refreshes the alias as a side effect.
    default: {
        CString description;
        if (!QueryDescription(selection.GetMemberName(), description))
            return false;
        selection.SetAlias(description);
        return true;
    }
    }
}

// Does not stop at the first failure: both texts collect across calls, so one message can name
// every problem found on the three axes.
bool EssbaseReport::CheckAxis(const EssbaseDimensionList& axis, CString& missing, CString& badMembers)
{
    bool passed = true;
    for (int d = 0; d < axis.GetSize(); ++d) {
        EssbaseDimension& dimension = axis[d];
        if (!dimension.IsFound()) {
            AppendListed(missing, dimension.GetName());
            passed = false;
            // Looking up members of a dimension the outline lacks would only add follow-on errors.
            continue;
        }
        CString failures;
        for (int s = 0; s < dimension.GetSelectionCount(); ++s)
            if (!CheckSelection(dimension, dimension.GetSelection(s)))
                AppendListed(failures, dimension.GetSelection(s).GetMemberName());
        if (!failures.IsEmpty()) {
            // Each dimension gets its own indented line, such as "Market: East, West" when the
            // separator is a comma.
            badMembers += "\n\t" + dimension.GetName() + ": " + failures;
            passed = false;
        }
    }
    return passed;
}

bool EssbaseReport::CheckMembers()
{
    // Without a chosen database there is no outline to compare with, so the report passes.
    if (application.IsEmpty() || database.IsEmpty())
        return true;
    CString missing;
    CString badMembers;
    if (RefreshDimensions()) {
        bool passed = CheckAxis(rowDimensions, missing, badMembers);
        // CheckAxis stands left of the && so that it runs even after an earlier axis failed; the
        // other way round, its problems would go unreported.
        passed = CheckAxis(colDimensions, missing, badMembers) && passed;
        passed = CheckAxis(filterDimensions, missing, badMembers) && passed;
        if (passed)
            return true;
    }
    AddMessage(Session().TakePendingMessage());
    // Stays empty when RefreshDimensions failed, and AddMessage ignores an empty text, so only the
    // session's message is left.
    CString report;
    if (!missing.IsEmpty())
        report = EssRptTexts::Load(kEssRptMissingDimensions) + "\n\t" + missing;
    // badMembers already begins with a line break and a tab from CheckAxis, whereas missing needs
    // them added above.
    if (!badMembers.IsEmpty())
        report += (report.IsEmpty() ? "" : "\n\n") + EssRptTexts::Load(kEssRptBadMembers) + badMembers;
    AddMessage(report);
    return false;
}
