// Query definitions as the query program saves them, for the test servers'
// files: a query document, and the block a report file embeds it or an OLAP
// report in; the OLAP client stand-in that checks such a report.
#pragma once

#include <cstdint>
#include <string>

class DulSelectStatement;

namespace scheduletest {

std::string QueryDocument(DulSelectStatement& statement);
// "RPT", the marker's length, the marker, the data's length, the data, "END".
std::string EmbeddedQuery(const std::string& definition, uint32_t markerLength = 22);
// The same with an OLAP report's marker.
std::string EmbeddedOlap(const std::string& definition, uint32_t markerLength = 28);
// An OLAP report over the stand-in's cube, as the report engine saves it.
std::string OlapReportDefinition();
// The OLAP client stand-in in a folder of the program's own, over a fresh
// copy of the cube written at build time; once per program.
void UseOlapStandIn(const std::string& folder);

} // namespace scheduletest
