// Writing the parts of a report's XML form that refer to result columns:
// the layout of the last result, restrictions, calculations, ranking and
// ordering. A restriction value is written as the shortest text that reads
// back exactly.
#include "EssReportXmlContext.h"
#include "EssbaseReport.h"
#include "EssbaseResultSet.h"

#include <charconv>

namespace {

// Without a precision, to_chars gives the fewest digits that still read back as the same double,
// whatever the locale: 0.1 becomes "0.1", not a long row of digits. The longest such text has 24
// characters, so the buffer always suffices. to_chars adds no terminating zero, hence the explicit
// length.
CString ShortestText(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return CString(text, static_cast<int>(result.ptr - text));
}

// Takes one dimension's part out of a combined column name by letting a table of a single line do
// the splitting.
CString Field(const CString& line, int field)
{
    EssbaseLineTable table;
    table.AddLine(line);
    return table.GetField(0, field);
}

} // namespace

// Has to run before the restrictions, calculations and sort definitions are written. It fills
// context.rowColumns and, through WriteDataColumns, context.dataColumns, which the later methods
// index to get the ID of the element they refer to.
void EssbaseReportXml::WriteResultDefinition(IDOMElement* query, const EssbaseResultSet& result, Context& context)
{
    IDOMElement* definitions = nullptr;
    IDOMElement* definition = nullptr;
    CreateCollection(query, definitions, kResultDefinitions);
    CreateObject(definitions, definition, kResultDefinition);
    SetProperty(definition, kPass1Script, result.pass1Script);
    SetProperty(definition, kFinalScript, result.finalScript);
    SetProperty(definition, kNextHandle, static_cast<unsigned long>(result.GetNextHandle()));
    IDOMElement* list = nullptr;
    // No collection is created for a result without row headers. The list then stays null, but the
    // loop that would use it does not run either.
    if (result.GetRowHeaderCount() > 0)
        CreateCollection(definition, list, kRowDimensions);
    for (int i = 0; i < result.GetRowHeaderCount(); ++i) {
        IDOMElement* dimension = nullptr;
        IDOMElement* columns = nullptr;
        IDOMElement* column = nullptr;
        CreateObject(list, dimension, kDimension);
        SetProperty(dimension, kName, result.RowHeader(i).name);
        // Written only when it differs from the name; ReadResultDefinition puts the name in its
        // place.
        if (result.RowHeader(i).alias != result.RowHeader(i).name)
            SetProperty(dimension, kAlias, result.RowHeader(i).alias);
        CreateCollection(dimension, columns, kColumns);
        CreateObject(columns, column, kColumn);
        SetProperty(column, kHandle, static_cast<unsigned long>(result.RowHeader(i).handle));
        // Added once per header and in order, so that entry i belongs to row header i.
        // WriteGroupReference relies on that.
        context.rowColumns.push_back(column);
    }
    IDOMElement* shared = nullptr;
    CreateCollection(definition, shared, kElements);
    // Prompt variables used by the result's column dimensions go into the definition's own element
    // collection instead of the query's shared one. Only the shared target of this inner context
    // matters; its column lists stay empty, and the outer context still collects the columns.
    Context inner{context.report, shared};
    std::vector<IDOMElement*> dimensions;
    CreateCollection(definition, list, kColDimensions);
    // The elements are kept because WriteDataColumns hangs the member lists below them afterwards.
    for (int j = 0; j < result.ColumnDimensions().GetSize(); ++j)
        dimensions.push_back(WriteDimension(list, result.ColumnDimensions()[j], inner));
    WriteDataColumns(definition, result, dimensions, context);
}

// Stores each member once below its dimension and lets the columns refer to it by ID. With Qtr1
// and Qtr2 crossed with Sales and Costs there are four columns and eight references, but only four
// member elements.
void EssbaseReportXml::WriteDataColumns(IDOMElement* definition, const EssbaseResultSet& result,
                                        const std::vector<IDOMElement*>& dimensions, Context& context)
{
    if (result.GetDataColumnCount() == 0)
        return;
    // One slot per dimension, null until the first column needs it, so each dimension gets a
    // single member list that all columns share.
    std::vector<IDOMElement*> memberLists(dimensions.size(), nullptr);
    IDOMElement* list = nullptr;
    CreateCollection(definition, list, kColDimColumns);
    for (int i = 0; i < result.GetDataColumnCount(); ++i) {
        IDOMElement* column = nullptr;
        IDOMElement* references = nullptr;
        CreateObject(list, column, kColumn);
        SetProperty(column, kHandle, static_cast<unsigned long>(result.DataColumn(i).handle));
        // Entry i must stay the element of data column i, since the later references are looked up
        // by index.
        context.dataColumns.push_back(column);
        if (!dimensions.empty())
            CreateCollection(column, references, kMembers);
        // Each column gets exactly one reference per dimension, in dimension order. The reader
        // pairs reference j with dimension j, so skipping one would shift the names after it.
        for (std::size_t j = 0; j < dimensions.size(); ++j) {
            const CString name = Field(result.DataColumn(i).name, static_cast<int>(j));
            const CString alias = Field(result.DataColumn(i).alias, static_cast<int>(j));
            if (memberLists[j] == nullptr)
                CreateCollection(dimensions[j], memberLists[j], kMembers);
            IDOMElement* member = nullptr;
            // The search is limited to this dimension's list, so the same name in two dimensions
            // gives two elements. The alias comes from the first column in which the member
            // appears.
            if (!FindNamedElement(memberLists[j], member, name)) {
                CreateObject(memberLists[j], member, kMember);
                SetProperty(member, kName, name);
                if (alias != name)
                    SetProperty(member, kAlias, alias);
            }
            IDOMElement* reference = nullptr;
            CreateObjectReference(references, reference, kMember, GetStringID(member));
        }
    }
}

void EssbaseReportXml::WriteRestrictions(IDOMElement* query, Context& context)
{
    const EssbaseRestrictionList& restrictions = context.report.restrictions;
    if (restrictions.IsEmpty())
        return;
    IDOMElement* list = nullptr;
    CreateCollection(query, list, kRestrictions);
    for (int i = 0; i < restrictions.GetSize(); ++i) {
        const EssbaseRestriction& restriction = restrictions[i];
        IDOMElement* object = nullptr;
        IDOMElement* elements = nullptr;
        IDOMElement* reference = nullptr;
        CreateObject(list, object, kRestriction);
        SetProperty(object, kResLogicalOperator, restriction.logicalOperator);
        SetProperty(object, kResComparison, restriction.comparison);
        CreateCollection(object, elements, kElements);
        // An index outside the written data columns, or any index when no result was written,
        // gives an empty ID instead of reaching past the list.
        const auto columnId = [&](int column) {
            return column >= 0 && column < static_cast<int>(context.dataColumns.size())
                       ? GetStringID(context.dataColumns[static_cast<std::size_t>(column)])
                       : CString();
        };
        CreateObjectReference(elements, reference, kResLeftColumn, columnId(restriction.leftColumn));
        // A comparison without a right side ends here with only its left column; the reader
        // ignores right-hand elements for it too.
        if (!restriction.HasRightSide())
            continue;
        if (restriction.rightKind == EssbaseRestriction::kColumn) {
            CreateObjectReference(elements, reference, kResRightColumn, columnId(restriction.rightColumn));
        } else if (restriction.rightKind == EssbaseRestriction::kVariable) {
            IDOMElement* shared = nullptr;
            // The variable goes into the shared collection and the restriction only refers to it.
            // The element is created even without a variable, so the reference has a target.
            CreateObject(context.shared, shared, kPromptVariable);
            if (restriction.GetVariable() != nullptr)
                SetPromptOnlyProperties(shared, restriction.GetVariable());
            CreateObjectReference(elements, reference, kPromptVariable, GetStringID(shared));
        } else {
            // Kept as text so that the exact double comes back; ReadRestriction turns it into a
            // number again.
            SetProperty(object, kResRightValue, ShortestText(restriction.rightValue));
        }
    }
}

// Runs before the sort definitions, which may refer to a calculation through context.calculations.
void EssbaseReportXml::WriteCalculations(IDOMElement* query, Context& context)
{
    const EssbaseCalculationList& calculations = context.report.calculations;
    if (calculations.GetSize() == 0)
        return;
    IDOMElement* list = nullptr;
    CreateCollection(query, list, kCalculations);
    for (int k = 0; k < calculations.GetSize(); ++k) {
        const EssbaseCalculation& calculation = calculations[k];
        IDOMElement* object = nullptr;
        CreateObject(list, object, kCalculation);
        SetProperty(object, kName, calculation.GetName());
        SetProperty(object, kFormula, calculation.GetText("C", "."));
        SetProperty(object, kHandle, static_cast<unsigned long>(calculation.GetHandle()));
        // Comes before the position check below, because a calculation without a position still
        // needs its entry; otherwise the indexes of those after it would be off by one.
        context.calculations.push_back(object);
        const int position = calculation.GetPosition();
        // Without a valid position the column reference is left out, and the reader sets the
        // position to -1.
        if (position < 0 || position >= static_cast<int>(context.dataColumns.size()))
            continue;
        IDOMElement* columns = nullptr;
        IDOMElement* reference = nullptr;
        CreateCollection(object, columns, kColumns);
        CreateObjectReference(columns, reference, kColumn,
                              GetStringID(context.dataColumns[static_cast<std::size_t>(position)]));
    }
}

// A display column can be a data column or a calculation. ColumnKind tells which, and gives its
// index within that kind; the index then picks the element from the matching list. If nothing
// fits, the collection is still created but stays empty, which the reader takes as no column.
void EssbaseReportXml::WriteColumnReference(IDOMElement* owner, const char* collection, int column,
                                            Context& context)
{
    const EssbaseResultSet* result = context.report.GetLastResult();
    int index = -1;
    const int kind = result != nullptr ? result->ColumnKind(column, true, index) : EssbaseResultSet::kNone;
    // The data columns are also picked for other kinds, but the kind is checked again before the
    // list is used.
    const std::vector<IDOMElement*>& targets =
        kind == EssbaseResultSet::kCalculated ? context.calculations : context.dataColumns;
    IDOMElement* list = nullptr;
    IDOMElement* reference = nullptr;
    CreateCollection(owner, list, collection);
    if ((kind == EssbaseResultSet::kData || kind == EssbaseResultSet::kCalculated) && index >= 0 &&
        index < static_cast<int>(targets.size()))
        CreateObjectReference(list, reference, kColumn, GetStringID(targets[static_cast<std::size_t>(index)]));
}

// A negative group means none and writes nothing; on reading, the missing collection becomes -1
// again.
void EssbaseReportXml::WriteGroupReference(IDOMElement* owner, int group, Context& context)
{
    if (group < 0 || group >= static_cast<int>(context.rowColumns.size()))
        return;
    IDOMElement* list = nullptr;
    IDOMElement* reference = nullptr;
    CreateCollection(owner, list, kRowGroupDimension);
    CreateObjectReference(list, reference, kColumn, GetStringID(context.rowColumns[static_cast<std::size_t>(group)]));
}

// Ranking and ordering are independent: either can be stored without the other, and with neither
// no collection is created.
void EssbaseReportXml::WriteSortDefinitions(IDOMElement* query, Context& context)
{
    const EssbaseTopBottom& ranking = context.report.topBottom;
    const EssbaseOrderBy& order = context.report.orderBy;
    const bool ranked = ranking.IsTopValid() || ranking.IsBottomValid();
    if (!ranked && order.columns.empty())
        return;
    IDOMElement* list = nullptr;
    IDOMElement* object = nullptr;
    CreateCollection(query, list, kSortDefinitions);
    if (ranked) {
        CreateObject(list, object, kTopBottom);
        // Only a valid side is written, because the reader switches a side on as soon as it finds
        // a positive count.
        if (ranking.IsTopValid())
            SetProperty(object, kTop, ranking.topCount);
        if (ranking.IsBottomValid())
            SetProperty(object, kBottom, ranking.bottomCount);
        WriteColumnReference(object, kColumns, ranking.column, context);
        WriteGroupReference(object, ranking.rowGroup, context);
    }
    if (order.columns.empty())
        return;
    IDOMElement* columns = nullptr;
    CreateObject(list, object, kOrderBy);
    WriteGroupReference(object, order.rowGroup, context);
    CreateCollection(object, columns, kSortColumns);
    // The order of the elements is the precedence of the sort columns, so the reader can append
    // them as they come.
    for (const EssbaseSortColumn& column : order.columns) {
        IDOMElement* member = nullptr;
        CreateObject(columns, member, kMember);
        SetProperty(member, kAscending, column.ascending ? 1 : 0);
        WriteColumnReference(member, kColumns, column.column, context);
    }
}
