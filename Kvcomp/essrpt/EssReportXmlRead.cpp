// Reading a report's XML form: the document checks, connection and options,
// dimensions and member selections with their prompt variables. Values out
// of range fall back as the saved form defines; unknown elements are skipped.
#include "EssReportXmlContext.h"
#include "EssRptTexts.h"
#include "EssbasePromptSelections.h"
#include "EssbaseReport.h"

#include <mfc/CArchiveException.h>
#include <mfc/CMemFile.h>

#include <cstdlib>

namespace {

// The document parsed from the bytes; false on a parse error.
bool Parse(KvlSerializeXml& reader, const char* bytes, int length)
{
    // CMemFile works directly on the caller's buffer instead of a copy, and its constructor takes
    // a non-const pointer, hence the cast. The file is only read from here, and the buffer has to
    // stay valid until ParseXml returns.
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes)), static_cast<UINT>(length));
    try {
        reader.ParseXml(file);
        return true;
    } catch (CArchiveException* e) {
        // MFC throws its exceptions as pointers, so the handler that ends one must release it with
        // Delete. Exceptions of other types pass through to the caller.
        e->Delete();
        return false;
    }
}

// Warnings pile up in one text, parted by a blank line. The separator is left out for the first,
// so a message with a single warning has no leading line breaks.
void AddWarning(CString& message, unsigned id)
{
    message += (message.IsEmpty() ? "" : "\n\n") + EssRptTexts::Load(id);
}

// Both bounds are allowed values. With the range 0 to 4 and fallback 0, a stored 4 stays 4 and a
// stored 7 becomes 0; the fallback itself may be any value, as with the 2 used for the parent
// option.
int InRange(int value, int low, int high, int otherwise)
{
    return value >= low && value <= high ? value : otherwise;
}

} // namespace

// Parses into a reader of its own, so nothing is kept from the test. Neither the checksum nor the
// version is looked at; ReadDocument reports on those.
bool EssbaseReportXml::IsReportXml(const char* bytes, int length)
{
    EssbaseReportXml reader;
    IDOMElement* queries = nullptr;
    IDOMElement* query = nullptr;
    // The order of the tests matters: the document element is asked for only after a successful
    // parse, its tag only once it is known to exist, and the last search starts from the element
    // that the one before it found.
    return Parse(reader, bytes, length) && reader.DOMDocument()->GetDocumentElement() != nullptr &&
           reader.DOMDocument()->GetDocumentElement()->GetTagName() == kReport &&
           reader.FindElement(reader.DOMDocument()->GetDocumentElement(), queries, kQueries) &&
           reader.FindElement(queries, query, kEssQuery);
}

// False means that nothing was read into the report and message holds the reason. True can still
// come with a message: a checksum mismatch and a newer version are warnings only, and both may
// appear in one text.
bool EssbaseReportXml::ReadDocument(const char* bytes, int length, EssbaseReport& report, CString& message)
{
    message.Empty();
    if (!Parse(*this, bytes, length)) {
        message = EssRptTexts::Load(kEssRptNotXml);
        return false;
    }
    IDOMElement* root = DOMDocument()->GetDocumentElement();
    IDOMElement* queries = nullptr;
    IDOMElement* query = nullptr;
    if (root == nullptr || root->GetTagName() != kReport || !FindElement(root, queries, kQueries)) {
        message = EssRptTexts::Load(kEssRptNoReport);
        return false;
    }
    if (!FindElement(queries, query, kEssQuery)) {
        message = EssRptTexts::Load(kEssRptNoEssQuery);
        return false;
    }
    if (!CRCMatches())
        AddWarning(message, kEssRptChangedOutside);
    bool newer = false;
    ReadEssQuery(query, report, newer);
    if (newer)
        AddWarning(message, kEssRptNewerVersion);
    return true;
}

// The order of the calls is part of the format. Restrictions, calculations and sorting look their
// columns up in the last result, so the result definition is read before them, and sorting follows
// the calculations because it may refer to one.
void EssbaseReportXml::ReadEssQuery(IDOMElement* query, EssbaseReport& report, bool& newer)
{
    Context context{report};
    // strtol gives 0 for text that does not start with a number, so such a version counts as not
    // newer. "1" is accepted silently, "2" sets the flag.
    newer = std::strtol(GetStringAttribute(query, kVersion), nullptr, 10) > 1;
    report.server = GetStringProperty(query, kServer);
    report.application = GetStringProperty(query, kApplication);
    report.database = GetStringProperty(query, kDatabase);
    report.aliasTable = GetStringProperty(query, kAliasTable);
    report.options.suppressMissing = GetBooleanProperty(query, kSuppressMissing) ? 1 : 0;
    report.options.suppressZero = GetBooleanProperty(query, kSuppressZero) ? 1 : 0;
    report.options.suppressDuplicateShared = GetBooleanProperty(query, kSuppressDuplicateShared) ? 1 : 0;
    report.options.generateSparse = GetBooleanProperty(query, kGenerateSparse) ? 1 : 0;
    report.options.descriptionFormat = InRange(GetIntegerProperty(query, kDescriptionFormat), 0, 3, 0);
    ReadDimensions(query, kRowDimensions, report.rowDimensions, context);
    ReadDimensions(query, kColDimensions, report.colDimensions, context);
    ReadDimensions(query, kFilterDimensions, report.filterDimensions, context);
    ReadResultDefinition(query, context);
    ReadRestrictions(query, context);
    ReadCalculations(query, context);
    ReadSortDefinitions(query, context);
    // Runs last because it collects the variables from the finished dimensions and restrictions.
    // Two variables both stored as "Year" leave here as "Year" and "Year1", provided "Year1" is
    // not taken.
    report.RebuildPromptVariables();
}

// Appends to the list without emptying it first. It serves the report's three axes and also the
// column dimensions of the stored result, which go into a separate list.
void EssbaseReportXml::ReadDimensions(IDOMElement* owner, const char* collection, EssbaseDimensionList& dimensions,
                                      Context& context)
{
    for (IDOMElement* object : Children(owner, collection)) {
        if (object->GetTagName() != kDimension)
            continue;
        EssbaseDimension& dimension = dimensions.Add(EssbaseDimension());
        ReadDimension(object, dimension, context);
    }
}

void EssbaseReportXml::ReadDimension(IDOMElement* object, EssbaseDimension& dimension, Context& context)
{
    dimension.SetName(GetStringProperty(object, kName));
    dimension.SetAlias(GetStringProperty(object, kAlias));
    dimension.SetHeaderSort(InRange(GetIntegerProperty(object, kHeaderSort), 0, 4, 0));
    dimension.SetParentOption(InRange(GetIntegerProperty(object, kParentOption), 0, 2, 2));
    for (IDOMElement* selection : Children(object, kSelectedMembers))
        ReadSelection(selection, dimension, context);
}

// The tag decides which kind of selection is built. A selection with any other tag adds nothing,
// and the ones after it are still read.
void EssbaseReportXml::ReadSelection(IDOMElement* object, EssbaseDimension& dimension, Context&)
{
    const CString tag = object->GetTagName();
    if (tag == kSelectedMember) {
        const int mode = InRange(GetIntegerProperty(object, kSelectedMbrMode), 0, 7, 0);
        dimension.AddSelection(std::make_unique<EssbaseSelectedMember>(
            mode, EssbaseMember(GetStringProperty(object, kName), GetStringProperty(object, kAlias), 0)));
    } else if (tag == kSelectedSubVar) {
        dimension.AddSelection(std::make_unique<EssbaseSelectedSubVar>(
            EssbaseSubstitutionVariable(GetStringProperty(object, kName), "")));
    } else if (tag == kSelectedMbrPrompt) {
        ReadMbrPrompt(object, dimension);
    } else if (tag == kSelectedTimeSeries) {
        ReadTimeSeries(object, dimension);
    }
}

// Follows the path that WritePromptReference lays down: the owner's first local variable, resolved
// to the shared prompt variable, then the first entry of its prompt source. The variable parameter
// is set even when the result is null and may then be null or of another kind, so callers must
// test the returned list first.
IDOMElement* EssbaseReportXml::PromptSourceOf(IDOMElement* owner, IDOMElement*& variable)
{
    IDOMElement* list = nullptr;
    variable = ResolvedFirst(owner, kLocalVariables);
    if (variable == nullptr || variable->GetTagName() != kPromptVariable ||
        !GetObjectAt(variable, list, kPromptSource, 0) || list->GetTagName() != kEssMbrList)
        return nullptr;
    return list;
}

// Adds a selection only if the prompt variable and its member list are both found; otherwise the
// dimension stays as it was and the result is false.
bool EssbaseReportXml::ReadMbrPrompt(IDOMElement* object, EssbaseDimension& dimension)
{
    IDOMElement* variable = nullptr;
    IDOMElement* list = PromptSourceOf(object, variable);
    if (list == nullptr)
        return false;
    auto prompt = std::make_unique<EssbaseSelectedMbrPrompt>();
    // The default of -1 lies outside the accepted range, so a missing or unknown relation leaves
    // the mode that the new prompt started with.
    const int relation = GetIntegerProperty(object, kSelectedMbrMode, -1);
    if (relation >= 0 && relation <= 7)
        prompt->SetRelationMode(relation);
    // A stored mode of 0, one above 7 or the level zero mode is not passed on, and the prompt
    // keeps its initial list mode.
    const int stored = GetIntegerProperty(list, kSelectedMbrMode, 0);
    if (stored >= 1 && stored <= 7 && stored != kEssSelLevelZero)
        prompt->SetListMode(stored);
    prompt->SetMemberName(GetStringProperty(list, kName));
    prompt->SetAlias(GetStringProperty(list, kAlias));
    // Has to happen before the prompt is moved into the dimension, since the local pointer is
    // empty after that.
    RestorePromptOnlyProperties(variable, prompt->GetPromptVariable());
    dimension.AddSelection(std::move(prompt));
    return true;
}

// The source is not stored as a value but follows from what the element contains: a resolvable
// prompt variable wins, then a substitution variable, and anything else is taken as a list of
// members.
void EssbaseReportXml::ReadTimeSeries(IDOMElement* object, EssbaseDimension& dimension)
{
    auto series = std::make_unique<EssbaseSelectedTimeSeries>(
        EssbaseMember(GetStringProperty(object, kName), GetStringProperty(object, kAlias), 0));
    IDOMElement* variable = nullptr;
    IDOMElement* subVar = nullptr;
    if (PromptSourceOf(object, variable) != nullptr) {
        // The variable is created with placeholder name and text, which
        // RestorePromptOnlyProperties then works over from the stored element.
        auto prompt = EssMakeSelectionVariable("VariableName", EssDefaultPromptText("VariableName"), true);
        RestorePromptOnlyProperties(variable, prompt.get());
        series->SetVariable(std::move(prompt));
    } else if (GetObjectAt(object, subVar, kSelectedSubVar, 0)) {
        series->SetSource(EssbaseSelectedTimeSeries::kLatestSubVar);
        series->SubVar().SetName(GetStringProperty(subVar, kName));
    } else {
        // The writer leaves out the member collection when it is empty, so a series without
        // members also ends up here, with an empty list.
        series->SetSource(EssbaseSelectedTimeSeries::kLatestList);
        for (IDOMElement* member : Children(object, kMembers))
            series->LatestMembers().Add(
                EssbaseMember(GetStringProperty(member, kName), GetStringProperty(member, kAlias), 0));
    }
    dimension.AddSelection(std::move(series));
}
