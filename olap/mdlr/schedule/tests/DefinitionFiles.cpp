#include "DefinitionFiles.h"

#include <DulSelectStatement.h>
#include <KvlSerializeSelect.h>

namespace scheduletest {

namespace {

class DocumentWriter : public KvlSerializeSelect {
public:
    std::string Write(DulSelectStatement& statement)
    {
        IDOMElement *root = nullptr, *queries = nullptr, *elements = nullptr, *dbms = nullptr, *types = nullptr,
                    *section = nullptr, *query = nullptr;
        CreateObject(DOMDocument(), root, kReport);
        CreateCollection(root, queries, kQueries);
        CreateCollection(root, elements, kElements);
        CreateObject(elements, dbms, kDBMS);
        CreateCollection(dbms, types, kTypes);
        CreateObject(elements, section, kDetailSection);
        SetTypeContainer(types);
        SetObjectContainer(elements);
        AddQuery(queries, query, section, statement, "", 20, 16);
        return static_cast<const char*>(GetDocumentXml());
    }
};

std::string Word(uint32_t value)
{
    return {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF), char(value >> 24 & 0xFF)};
}

} // namespace

std::string QueryDocument(DulSelectStatement& statement)
{
    return DocumentWriter().Write(statement);
}

std::string EmbeddedQuery(const std::string& definition, uint32_t markerLength)
{
    return "RPT" + Word(markerLength) + "Kestrova_ORVEL_DBQData" + Word(uint32_t(definition.size())) + definition + "END";
}

} // namespace scheduletest
