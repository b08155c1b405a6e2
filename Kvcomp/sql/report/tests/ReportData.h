// Small break result sets for the report tests, built from rows of texts
// ("-" for null), and the texts the reports read from the English table.
#pragma once

#include <DulBreakResultSet.h>

#include <memory>
#include <string>
#include <vector>

namespace ReportTest {

struct Column {
    SqlDataType type;
    const char* name;
};

// A break result set made by class, as a cached report makes one.
std::unique_ptr<DulBreakResultSet> MakeSet(const std::vector<Column>& columns,
                                           const std::vector<std::vector<std::string>>& rows);


} // namespace ReportTest
