/*
 * Reads a report cell by cell through GetDataAt, up to count rows or the first row that RowExists
 * denies.
 */
#include "ReportText.h"

#include <DulString.h>

namespace ReportTest {

std::vector<std::string> Lines(DulReport& report, long first, long count)
{
    std::vector<std::string> lines;
    for (long row = first; report.RowExists(row) && (count < 0 || row < first + count); ++row) {
        std::string line;
        for (int c = 0; c < report.NumberOfColumns(); ++c) {
            DulString text(" ");
            // Starts as null, so a cell that GetDataAt leaves untouched comes out as "~".
            text.SetNull(TRUE);
            report.GetDataAt(c, row, text, nullptr);
            line += (c ? "|" : "") + (text.IsNull() ? std::string("~") : std::string(text));
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace ReportTest
