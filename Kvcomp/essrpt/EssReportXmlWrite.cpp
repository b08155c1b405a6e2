// Writing a report's XML form: the document, connection and options, the
// dimensions with their member selections, and the shared prompt variables.
#include "EssReportXmlContext.h"
#include "EssbasePromptSelections.h"
#include "EssbaseReport.h"
#include "EssbaseResultSet.h"

// Lays out the frame first: the queries collection, and next to it an elements collection that
// holds the database type container and later the shared objects. Both containers are set before
// the query is written, since its parts add shared objects. The text is taken only when everything
// is in place.
CString EssbaseReportXml::WriteDocument(EssbaseReport& report)
{
    IDOMElement* root = nullptr;
    IDOMElement* queries = nullptr;
    IDOMElement* elements = nullptr;
    IDOMElement* dbms = nullptr;
    IDOMElement* types = nullptr;
    IDOMElement* query = nullptr;
    CreateObject(DOMDocument(), root, kReport);
    CreateCollection(root, queries, kQueries);
    CreateCollection(root, elements, kElements);
    CreateObject(elements, dbms, kDBMS);
    CreateCollection(dbms, types, kTypes);
    SetTypeContainer(types);
    SetObjectContainer(elements);
    CreateObject(queries, query, kEssQuery);
    WriteEssQuery(query, elements, report);
    return GetDocumentXml();
}

// The context lives for this one call and ties the parts together: the result definition records
// the elements of its columns, and the methods called after it refer to them by ID. Changing the
// order would leave those references without targets.
void EssbaseReportXml::WriteEssQuery(IDOMElement* query, IDOMElement* elements, EssbaseReport& report)
{
    Context context{report, elements};
    // The reader flags any version above 1 as newer, so files written here are read without that
    // warning.
    SetAttribute(query, kVersion, "1");
    SetProperty(query, kServer, report.server);
    SetProperty(query, kApplication, report.application);
    SetProperty(query, kDatabase, report.database);
    SetProperty(query, kAliasTable, report.aliasTable);
    // The options are stored as 1 or 0, whatever nonzero value the report holds.
    SetProperty(query, kSuppressMissing, report.options.suppressMissing ? 1 : 0);
    SetProperty(query, kSuppressZero, report.options.suppressZero ? 1 : 0);
    SetProperty(query, kSuppressDuplicateShared, report.options.suppressDuplicateShared ? 1 : 0);
    SetProperty(query, kGenerateSparse, report.options.generateSparse ? 1 : 0);
    SetProperty(query, kDescriptionFormat, static_cast<int>(report.options.descriptionFormat));
    WriteDimensions(query, kRowDimensions, report.rowDimensions, context);
    WriteDimensions(query, kColDimensions, report.colDimensions, context);
    WriteDimensions(query, kFilterDimensions, report.filterDimensions, context);
    // Without a result the column lists in the context stay empty. Restrictions are then written
    // with empty column IDs, and calculations without a position.
    if (report.GetLastResult() != nullptr)
        WriteResultDefinition(query, *report.GetLastResult(), context);
    WriteRestrictions(query, context);
    WriteCalculations(query, context);
    WriteSortDefinitions(query, context);
}

// An empty axis leaves no trace in the document, and on reading it simply yields no dimensions.
void EssbaseReportXml::WriteDimensions(IDOMElement* owner, const char* collection,
                                       const EssbaseDimensionList& dimensions, Context& context)
{
    if (dimensions.IsEmpty())
        return;
    IDOMElement* list = nullptr;
    CreateCollection(owner, list, collection);
    for (int i = 0; i < dimensions.GetSize(); ++i)
        WriteDimension(list, dimensions[i], context);
}

// Used for the report's axes and for the columns of its last result. The element is returned, also
// when there are no selections, because the result definition adds the member list to it later.
IDOMElement* EssbaseReportXml::WriteDimension(IDOMElement* parent, const EssbaseDimension& dimension,
                                              Context& context)
{
    IDOMElement* object = nullptr;
    CreateObject(parent, object, kDimension);
    SetProperty(object, kName, dimension.GetName());
    SetProperty(object, kAlias, dimension.GetAlias());
    SetProperty(object, kHeaderSort, dimension.GetHeaderSort());
    SetProperty(object, kParentOption, dimension.GetParentOption());
    if (dimension.GetSelectionCount() == 0)
        return object;
    IDOMElement* members = nullptr;
    CreateCollection(object, members, kSelectedMembers);
    for (int s = 0; s < dimension.GetSelectionCount(); ++s)
        WriteSelection(members, dimension, dimension.GetSelection(s), context);
    return object;
}

// The selection mode chooses the tag, and ReadSelection goes by the tag alone. Only a plain member
// and a member prompt store a mode; for the other two kinds the tag says it all.
void EssbaseReportXml::WriteSelection(IDOMElement* members, const EssbaseDimension& dimension,
                                      const EssbaseMemberSelection& selection, Context& context)
{
    IDOMElement* object = nullptr;
    const int mode = selection.GetSelectionMode();
    if (mode == kEssSelSubVar) {
        CreateObject(members, object, kSelectedSubVar);
        SetProperty(object, kName, selection.GetMemberName());
    } else if (mode == kEssSelMbrPrompt) {
        CreateObject(members, object, kSelectedMbrPrompt);
        // Two modes are kept apart here: the relation is stored with the selection itself, while
        // the list mode goes into the prompt's source and governs what is offered.
        SetProperty(object, kSelectedMbrMode, selection.GetRelationMode());
        WritePromptReference(object, selection.GetPromptVariable(), selection.GetMemberName(), selection.GetAlias(),
                             dimension.GetHeaderSort(), selection.GetListMode(), context);
    } else if (mode == kEssSelTimeSeries) {
        CreateObject(members, object, kSelectedTimeSeries);
        WriteTimeSeries(object, dimension, selection, context);
    } else {
        CreateObject(members, object, kSelectedMember);
        SetProperty(object, kName, selection.GetMemberName());
        SetProperty(object, kAlias, selection.GetAlias());
        SetProperty(object, kSelectedMbrMode, mode);
    }
}

void EssbaseReportXml::WriteTimeSeries(IDOMElement* object, const EssbaseDimension& dimension,
                                       const EssbaseMemberSelection& selection, Context& context)
{
    // The cast relies on the caller: WriteSelection comes here only for selections whose mode is
    // kEssSelTimeSeries.
    const auto& series = static_cast<const EssbaseSelectedTimeSeries&>(selection);
    SetProperty(object, kName, series.GetMemberName());
    SetProperty(object, kAlias, series.GetAlias());
    // A prompt source without a variable does not stop here but is written like a member list
    // further down.
    if (series.GetSource() == EssbaseSelectedTimeSeries::kLatestPrompt && series.GetPromptVariable() != nullptr) {
        // The prompt's list starts from the dimension, not from the time series, and has the level
        // zero mode.
        WritePromptReference(object, series.GetPromptVariable(), dimension.GetName(), dimension.GetAlias(),
                             dimension.GetHeaderSort(), kEssSelLevelZero, context);
        return;
    }
    IDOMElement* list = nullptr;
    IDOMElement* item = nullptr;
    if (series.GetSource() == EssbaseSelectedTimeSeries::kLatestSubVar) {
        // The same name serves for the collection and for the object in it; ReadTimeSeries looks
        // for the first object of that collection.
        CreateCollection(object, list, kSelectedSubVar);
        CreateObject(list, item, kSelectedSubVar);
        SetProperty(item, kName, series.SubVar().GetName());
        return;
    }
    // Nothing is written for an empty list. The reader finds neither prompt nor substitution
    // variable and so arrives at an empty member list again.
    if (series.LatestMembers().IsEmpty())
        return;
    CreateCollection(object, list, kMembers);
    for (int i = 0; i < series.LatestMembers().GetSize(); ++i) {
        CreateObject(list, item, kMember);
        SetProperty(item, kName, series.LatestMembers()[i].GetName());
        SetProperty(item, kAlias, series.LatestMembers()[i].GetAlias());
    }
}

// Each call creates a new shared variable with a member list as its source, and gives the owner
// nothing but a reference to it. PromptSourceOf walks the same path in reverse.
void EssbaseReportXml::WritePromptReference(IDOMElement* owner, DulPromptVariable* variable, const char* name,
                                            const char* alias, int headerSort, int listMode, Context& context)
{
    IDOMElement* shared = nullptr;
    IDOMElement* source = nullptr;
    IDOMElement* list = nullptr;
    CreateObject(context.shared, shared, kPromptVariable);
    // Without a variable only its properties are missing; source and reference are still written,
    // so the selection can be read back.
    if (variable != nullptr)
        SetPromptOnlyProperties(shared, variable);
    CreateCollection(shared, source, kPromptSource);
    CreateObject(source, list, kEssMbrList);
    const EssbaseReport& report = context.report;
    // The connection is repeated in every member list, so a prompt's source can be used without
    // looking at the query around it.
    SetProperty(list, kServer, report.server);
    SetProperty(list, kApplication, report.application);
    SetProperty(list, kDatabase, report.database);
    SetProperty(list, kAliasTable, report.aliasTable);
    SetProperty(list, kHeaderSort, headerSort);
    SetProperty(list, kName, name);
    SetProperty(list, kAlias, alias);
    SetProperty(list, kSelectedMbrMode, listMode);
    IDOMElement* locals = nullptr;
    IDOMElement* reference = nullptr;
    CreateCollection(owner, locals, kLocalVariables);
    // The reference needs the ID of the shared element, which therefore has to be created first.
    CreateObjectReference(locals, reference, kPromptVariable, GetStringID(shared));
}
