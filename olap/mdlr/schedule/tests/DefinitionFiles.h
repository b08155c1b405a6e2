// Query definitions as the query program saves them, for the test servers'
// files: a query document, and the block a report file embeds it in.
#pragma once

#include <cstdint>
#include <string>

class DulSelectStatement;

namespace scheduletest {

std::string QueryDocument(DulSelectStatement& statement);
// "RPT", the marker's length, the marker, the data's length, the data, "END".
std::string EmbeddedQuery(const std::string& definition, uint32_t markerLength = 22);

} // namespace scheduletest
