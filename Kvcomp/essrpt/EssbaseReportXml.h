// The saved form of a report: an XML document (Report, Queries, EssQuery)
// written and read with the query documents' serialiser, or the EssQuery
// element alone inside a caller's document. Prompt variables keep only
// their prompt properties; the report names them afresh.
#pragma once

#include <KvlSerializeSelect.h>

#include <vector>

class DulPromptVariable;
class EssbaseDimension;
class EssbaseDimensionList;
class EssbaseMemberSelection;
class EssbaseReport;
class EssbaseResultSet;

class EssbaseReportXml : public KvlSerializeSelect {
public:
    EssbaseReportXml() = default;
    // Shares the caller's document and id counter.
    explicit EssbaseReportXml(KvlSerializeSelect* parent) : KvlSerializeSelect(parent) {}

    static bool IsReportXml(const char* bytes, int length);
    CString WriteDocument(EssbaseReport& report);
    // False when no report was read; message gathers the reasons and warnings.
    bool ReadDocument(const char* bytes, int length, EssbaseReport& report, CString& message);
    void WriteEssQuery(IDOMElement* query, IDOMElement* elements, EssbaseReport& report);
    void ReadEssQuery(IDOMElement* query, EssbaseReport& report, bool& newer);

private:
    struct Context;

    // Writing (EssReportXmlWrite.cpp, EssReportXmlResult.cpp).
    void WriteDimensions(IDOMElement* owner, const char* collection, const EssbaseDimensionList& dimensions,
                         Context& context);
    IDOMElement* WriteDimension(IDOMElement* parent, const EssbaseDimension& dimension, Context& context);
    void WriteSelection(IDOMElement* members, const EssbaseDimension& dimension,
                        const EssbaseMemberSelection& selection, Context& context);
    void WriteTimeSeries(IDOMElement* object, const EssbaseDimension& dimension,
                         const EssbaseMemberSelection& selection, Context& context);
    void WritePromptReference(IDOMElement* owner, DulPromptVariable* variable, const char* name, const char* alias,
                              int headerSort, int listMode, Context& context);
    void WriteResultDefinition(IDOMElement* query, const EssbaseResultSet& result, Context& context);
    void WriteDataColumns(IDOMElement* definition, const EssbaseResultSet& result,
                          const std::vector<IDOMElement*>& dimensions, Context& context);
    void WriteRestrictions(IDOMElement* query, Context& context);
    void WriteCalculations(IDOMElement* query, Context& context);
    void WriteSortDefinitions(IDOMElement* query, Context& context);
    void WriteColumnReference(IDOMElement* owner, const char* collection, int column, Context& context);
    void WriteGroupReference(IDOMElement* owner, int group, Context& context);

    // Reading (EssReportXmlRead.cpp, EssReportXmlReadResult.cpp).
    void ReadDimensions(IDOMElement* owner, const char* collection, EssbaseDimensionList& dimensions,
                        Context& context);
    void ReadDimension(IDOMElement* object, EssbaseDimension& dimension, Context& context);
    void ReadSelection(IDOMElement* object, EssbaseDimension& dimension, Context& context);
    bool ReadMbrPrompt(IDOMElement* object, EssbaseDimension& dimension);
    void ReadTimeSeries(IDOMElement* object, EssbaseDimension& dimension);
    // The EssMbrList source of the prompt variable a LocalVariables reference leads to.
    IDOMElement* PromptSourceOf(IDOMElement* owner, IDOMElement*& variable);
    void ReadResultDefinition(IDOMElement* query, Context& context);
    void ReadDataColumns(IDOMElement* definition, EssbaseResultSet& result, int dimensions);
    void ReadRestrictions(IDOMElement* query, Context& context);
    bool ReadRestriction(IDOMElement* object, Context& context);
    void ReadCalculations(IDOMElement* query, Context& context);
    void ReadSortDefinitions(IDOMElement* query, Context& context);
    // The handle of the element a reference in the collection leads to; -1 when none.
    int ReferencedHandle(IDOMElement* owner, const char* collection);
};
