// A report's visible rows as text, one line per row with its cells joined by
// "|" ("~" for a null cell), as the writers read them.
#pragma once

#include <DulReport.h>

#include <string>
#include <vector>

namespace ReportTest {

std::vector<std::string> Lines(DulReport& report, long first = 0, long count = -1);

} // namespace ReportTest
