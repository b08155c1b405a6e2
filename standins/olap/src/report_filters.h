// What happens to a page's rows after their cells are known: suppression,
// the restriction, the ordering and the top and bottom ranking, in that order.
#pragma once

#include "report_request.h"

#include <optional>
#include <string>
#include <vector>

namespace kvolap {

struct ReportRow {
    std::vector<std::string> fields; // the row members' texts
    std::vector<std::optional<double>> cells;
};

void Suppress(std::vector<ReportRow>& rows, const ReportRequest& request);
void Restrict(std::vector<ReportRow>& rows, const std::vector<std::vector<Comparison>>& restriction);
void Order(std::vector<ReportRow>& rows, const Ordering& ordering);
void Rank(std::vector<ReportRow>& rows, const ReportRequest& request);

} // namespace kvolap
