// The members a report's axes come to: each dimension's list with shared
// members left out and sorted as asked, and the combinations of the lists.
#pragma once

#include "cube.h"
#include "report_request.h"

namespace kvolap {

using Combination = std::vector<ReportMember>;

// Takes a sort command (SORTASC, SORTMBRN ...) into the sort; false for
// another command.
bool ApplySortCommand(const std::string& command, SortOrder& sort);
void SortMembers(std::vector<ReportMember>& list, const SortOrder& sort, const Cube& cube, const std::string& table);
// How a member is written: its name, alias, or both in one field.
std::string MemberTextOf(const ReportMember& member, const Cube& cube, MemberText text, const std::string& table);
// Each dimension's final list; a dimension without members gets its top
// when the axis has members at all, or when tops stand in for an empty axis.
std::vector<std::vector<ReportMember>> AxisLists(const Axis& axis, const ReportRequest& request, const Cube& cube,
                                                 const std::string& table, bool topsForEmpty);
// Every combination, the first dimension outermost; one empty combination
// for no dimension.
std::vector<Combination> Combinations(const std::vector<std::vector<ReportMember>>& lists);

} // namespace kvolap
