// Reading the parts of a report's XML form that refer to result columns. A
// column reference counts only when it leads to an element whose handle the
// result knows; what does not resolve is dropped with its rule.
#include "EssNameRules.h"
#include "EssReportXmlContext.h"
#include "EssbaseReport.h"
#include "EssbaseResultSet.h"

#include <climits>
#include <cmath>

namespace {

// Handles are int in the result but unsigned long in the XML. The cast undoes the one made on
// writing, so -1, stored as 4294967295 where unsigned long has 32 bits, comes back as -1.
int StoredHandle(unsigned long value)
{
    return static_cast<int>(value);
}

} // namespace

// Gives -1 both when the collection leads to no element and when the element found has no handle.
// Callers treat -1 as "no column" and skip the lookup.
int EssbaseReportXml::ReferencedHandle(IDOMElement* owner, const char* collection)
{
    IDOMElement* target = ResolvedFirst(owner, collection);
    return target == nullptr ? -1 : StoredHandle(GetULongProperty(target, kHandle, static_cast<unsigned long>(-1)));
}

// Rebuilds the layout of the last result, meaning its headers, columns, scripts and handles.
// Without a stored definition it returns early and leaves the report's last result as it was.
void EssbaseReportXml::ReadResultDefinition(IDOMElement* query, Context& context)
{
    IDOMElement* definition = nullptr;
    if (!GetObjectAt(query, definition, kResultDefinitions, 0))
        return;
    std::vector<EssResultColumn> rowHeaders;
    for (IDOMElement* dimension : Children(definition, kRowDimensions)) {
        EssResultColumn column;
        column.name = GetStringProperty(dimension, kName);
        // The writer omits an alias equal to the name, so a missing one is replaced by the name.
        // The check below does the same for an alias that is present but empty.
        column.alias = GetStringProperty(dimension, kAlias, column.name);
        if (column.alias.IsEmpty())
            column.alias = column.name;
        IDOMElement* stored = nullptr;
        if (GetObjectAt(dimension, stored, kColumns, 0))
            column.handle = StoredHandle(GetULongProperty(stored, kHandle, static_cast<unsigned long>(-1)));
        rowHeaders.push_back(column);
    }
    // Kept apart from report.colDimensions: these are the dimensions the stored result was laid
    // out with, which need not match the report's current axis.
    EssbaseDimensionList columns;
    ReadDimensions(definition, kColDimensions, columns, context);
    auto* result = new EssbaseResultSet(context.report.Context());
    result->pass1Script = GetStringProperty(definition, kPass1Script);
    result->finalScript = GetStringProperty(definition, kFinalScript);
    std::vector<EssResultColumn> dataColumns;
    for (IDOMElement* stored : Children(definition, kColDimColumns)) {
        EssResultColumn column;
        column.handle = StoredHandle(GetULongProperty(stored, kHandle, static_cast<unsigned long>(-1)));
        const std::vector<IDOMElement*> references = Children(stored, kMembers);
        // Builds a tab-separated name with one field per column dimension. A missing or unresolved
        // reference still adds an empty field, so the later ones keep their place: with three
        // dimensions and the second unresolved, the name reads "Qtr1", tab, tab, "Sales".
        for (int j = 0; j < columns.GetSize(); ++j) {
            IDOMElement* member = nullptr;
            // The size test comes first because a column may hold fewer references than there are
            // dimensions; member is set only if the resolving succeeds.
            const bool found = j < static_cast<int>(references.size()) && ResolveReference(references[j], member);
            const CString name = found ? GetStringProperty(member, kName) : CString();
            const CString alias = found ? GetStringProperty(member, kAlias, name) : CString();
            column.name += (j > 0 ? "\t" : "") + name;
            column.alias += (j > 0 ? "\t" : "") + alias;
        }
        dataColumns.push_back(column);
    }
    result->RestoreLayout(std::move(rowHeaders), columns, std::move(dataColumns),
                          StoredHandle(GetULongProperty(definition, kNextHandle, 0)));
    // From here on GetLastResult gives the restored layout, which the restrictions, calculations
    // and sort definitions need for their lookups.
    context.report.AdoptLastResult(result);
}

void EssbaseReportXml::ReadRestrictions(IDOMElement* query, Context& context)
{
    for (IDOMElement* object : Children(query, kRestrictions))
        if (object->GetTagName() == kRestriction)
            ReadRestriction(object, context);
}

// True only if the restriction was added to the report. It is dropped as a whole when an operator
// is out of range, a column cannot be found or its number cannot be read, so no half-read
// condition remains.
bool EssbaseReportXml::ReadRestriction(IDOMElement* object, Context& context)
{
    const EssbaseResultSet* result = context.report.GetLastResult();
    EssbaseRestriction restriction;
    // The default of -1 makes a missing operator or comparison fail the range check below instead
    // of passing as the valid value 0.
    restriction.logicalOperator = GetIntegerProperty(object, kResLogicalOperator, -1);
    restriction.comparison = GetIntegerProperty(object, kResComparison, -1);
    // Without a result there is no column to look up, so no restriction can be kept.
    if (result == nullptr || restriction.logicalOperator < 0 || restriction.logicalOperator > 1 ||
        restriction.comparison < 0 || restriction.comparison > 7)
        return false;
    bool valid = false;
    for (IDOMElement* element : Children(object, kElements)) {
        IDOMElement* target = nullptr;
        const CString tag = element->GetTagName();
        const bool resolved = ResolveReference(element, target);
        const int handle =
            resolved ? StoredHandle(GetULongProperty(target, kHandle, static_cast<unsigned long>(-1))) : -1;
        if (tag == kResLeftColumn) {
            restriction.leftColumn = result->FindDataColumn(handle);
            // An unresolved left column does not end the loop but leaves valid false, and the
            // restriction is then not added.
            valid = resolved && restriction.leftColumn >= 0;
        } else if (tag == kResRightColumn && restriction.HasRightSide()) {
            // The right kind changes only when the matching element turns up and the comparison
            // takes a right side; otherwise it stays at its initial kind.
            restriction.rightKind = EssbaseRestriction::kColumn;
            restriction.rightColumn = result->FindDataColumn(handle);
            if (!resolved || restriction.rightColumn < 0)
                return false;
        } else if (tag == kPromptVariable && restriction.HasRightSide() && resolved) {
            // Placeholder values only; RestorePromptOnlyProperties applies the stored element to
            // the variable before the restriction takes it over.
            auto variable = std::make_unique<DulPromptVariable>(
                "VariableName", SqlDouble, OneValue, "Enter value for VariableName:", 8, 15, 0, 0, 1,
                DulPromptVariable::NoAnswerList, DulPromptVariable::NoDefaultAnswer, 1, 0, 1);
            RestorePromptOnlyProperties(target, variable.get());
            restriction.rightKind = EssbaseRestriction::kVariable;
            restriction.SetVariable(std::move(variable));
        }
    }
    // Can only be decided after the loop, because an element may have turned the right side into a
    // column or a variable. A missing value reads as "0"; text that is not a number drops the
    // restriction.
    if (restriction.rightKind == EssbaseRestriction::kValue && restriction.HasRightSide()) {
        CString ignored;
        const CString text = GetStringProperty(object, kResRightValue, "0");
        if (!EssNameRules::ReadNumber(text, restriction.rightValue, ignored))
            return false;
    }
    if (valid)
        context.report.restrictions.Add(restriction);
    return valid;
}

// Calculations are kept even without a result, unlike restrictions. They then have position -1,
// and INT_MAX stands in for the column count when the formula is read.
void EssbaseReportXml::ReadCalculations(IDOMElement* query, Context& context)
{
    EssbaseResultSet* result = context.report.GetLastResult();
    const int columns = result != nullptr ? result->GetDataColumnCount() : INT_MAX;
    for (IDOMElement* object : Children(query, kCalculations)) {
        if (object->GetTagName() != kCalculation)
            continue;
        EssbaseCalculation calculation;
        calculation.SetName(GetStringProperty(object, kName));
        int at = 0;
        // The "." matches the one WriteCalculations passes to GetText, so a formula is read back
        // with the same decimal sign it was written with.
        calculation.SetFormula(GetStringProperty(object, kFormula), columns, at, ".", true);
        calculation.SetHandle(StoredHandle(GetULongProperty(object, kHandle, static_cast<unsigned long>(-1))));
        const int handle = ReferencedHandle(object, kColumns);
        calculation.SetPosition(result != nullptr && handle != -1 ? result->FindDataColumn(handle) : -1);
        context.report.calculations.Add(calculation);
    }
    if (result == nullptr)
        return;
    EssColumnMap ignored;
    // The result receives the calculations before ReadSortDefinitions runs, so that a sort
    // reference to a calculated column can be found among the display columns.
    result->TakeCalculations(context.report.calculations, nullptr, ignored);
    // The calculations carry handles from the same document as the columns, so each one is
    // reported to the result's handle counter.
    for (int k = 0; k < context.report.calculations.GetSize(); ++k)
        result->RaiseNextHandle(context.report.calculations[k].GetHandle());
}

void EssbaseReportXml::ReadSortDefinitions(IDOMElement* query, Context& context)
{
    const EssbaseResultSet* result = context.report.GetLastResult();
    EssbaseTopBottom& ranking = context.report.topBottom;
    EssbaseOrderBy& order = context.report.orderBy;
    // Searches the display columns rather than the data columns, because ranking and ordering may
    // refer to a calculation as well.
    const auto columnOf = [&](IDOMElement* owner) {
        const int handle = ReferencedHandle(owner, kColumns);
        return result == nullptr || handle == -1 ? -1 : result->FindDisplayColumn(handle);
    };
    const auto groupOf = [&](IDOMElement* owner) {
        const int handle = ReferencedHandle(owner, kRowGroupDimension);
        return result == nullptr || handle == -1 ? -1 : result->FindRowHeader(handle);
    };
    IDOMElement* sorts = nullptr;
    IDOMElement* object = nullptr;
    if (!FindElement(query, sorts, kSortDefinitions))
        return;
    if (FindElement(sorts, object, kTopBottom)) {
        const int top = GetIntegerProperty(object, kTop);
        const int bottom = GetIntegerProperty(object, kBottom);
        // The flags are not stored but derived from the counts. A top of 10 sets the flag and the
        // count; 0 or less clears the flag and leaves the count at its former value.
        ranking.top = top > 0;
        ranking.bottom = bottom > 0;
        ranking.topCount = top > 0 ? top : ranking.topCount;
        ranking.bottomCount = bottom > 0 ? bottom : ranking.bottomCount;
        if (ranking.top || ranking.bottom) {
            ranking.column = columnOf(object);
            ranking.rowGroup = groupOf(object);
        }
    }
    if (FindElement(sorts, object, kOrderBy))
        for (IDOMElement* member : Children(object, kSortColumns)) {
            const int column = columnOf(member);
            // A sort column whose reference leads nowhere is left out, and the others keep their
            // order. Without a stored direction the column sorts ascending.
            if (column >= 0)
                order.columns.push_back({column, GetIntegerProperty(member, kAscending, 1) != 0});
        }
    order.rowGroup = ranking.rowGroup;
}
