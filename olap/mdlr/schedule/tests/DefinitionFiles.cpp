#include "DefinitionFiles.h"

#include <DulSelectStatement.h>
#include <QueryDocumentWriter.h>

namespace scheduletest {

namespace {

std::string Word(uint32_t value)
{
    return {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF), char(value >> 24 & 0xFF)};
}

} // namespace

std::string QueryDocument(DulSelectStatement& statement)
{
    return QueryDocumentWriter().Write(statement);
}

std::string EmbeddedQuery(const std::string& definition, uint32_t markerLength)
{
    return "RPT" + Word(markerLength) + "Kestrova_ORVEL_DBQData" + Word(uint32_t(definition.size())) + definition + "END";
}

} // namespace scheduletest
