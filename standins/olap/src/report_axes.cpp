/*
 * Turns an axis' member lists into the rows, columns or pages of a report. AxisLists fills in
 * tops, drops shared members and sorts each dimension's list, and Combinations then crosses those
 * lists. ApplySortCommand builds up the SortOrder that SortMembers later obeys. Alphabetic sorting
 * goes through MemberTextOf, the same function that produces member texts for output.
 */
#include "report_axes.h"

#include <algorithm>
#include <map>

namespace kvolap {

namespace {

std::string SortText(const ReportMember& member, const Cube& cube, SortOrder::Key key, const std::string& table)
{
    return MemberTextOf(member, cube, key == SortOrder::Alias ? MemberText::Alias : MemberText::Name, table);
}

} // namespace

// Direction and key arrive as separate commands and add up: SORTDESC followed by SORTALTN sorts by
// alias, descending. An unknown command returns false and leaves the sort as it was.
bool ApplySortCommand(const std::string& command, SortOrder& sort)
{
    static const std::map<std::string, SortOrder::Key> kKeys = {
        {"SORTNONE", SortOrder::None}, {"SORTMBRN", SortOrder::Name}, {"SORTALTN", SortOrder::Alias},
        {"SORTLEVEL", SortOrder::Level}, {"SORTGEN", SortOrder::Generation}};
    if (command == "SORTASC" || command == "SORTDESC") {
        sort.descending = command == "SORTDESC";
        // A direction alone needs something to sort on, so it falls back to the name.
        if (sort.key == SortOrder::None)
            sort.key = SortOrder::Name;
        return true;
    }
    const auto found = kKeys.find(command);
    if (found == kKeys.end())
        return false;
    sort.key = found->second;
    // A new key keeps the direction already set; SORTNONE clears it, so a later key starts
    // ascending again.
    sort.descending = sort.descending && found->second != SortOrder::None;
    return true;
}

void SortMembers(std::vector<ReportMember>& list, const SortOrder& sort, const Cube& cube, const std::string& table)
{
    if (sort.key == SortOrder::None)
        return;
    const auto number = [&](const ReportMember& m) {
        return sort.key == SortOrder::Level ? cube.Node(m.node).level : cube.Node(m.node).generation;
    };
    std::stable_sort(list.begin(), list.end(), [&](const ReportMember& a, const ReportMember& b) {
        // Descending swaps the operands rather than negating the result, which keeps the
        // comparison strict and leaves equal members in list order either way.
        const ReportMember& first = sort.descending ? b : a;
        const ReportMember& second = sort.descending ? a : b;
        if (sort.key == SortOrder::Level || sort.key == SortOrder::Generation)
            return number(first) < number(second);
        return SortText(first, cube, sort.key, table) < SortText(second, cube, sort.key, table);
    });
}

namespace {

// A shared member is left out when its member stands elsewhere in the list.
void DropShared(std::vector<ReportMember>& list, const Cube& cube)
{
    std::vector<ReportMember> kept;
    for (const ReportMember& member : list) {
        const bool shared = cube.Node(member.node).base >= 0 && member.series.empty();
        // The count includes the member itself, so more than one means another entry shares its
        // base. It reads the untouched list while the result gathers in kept.
        const bool elsewhere = std::count_if(list.begin(), list.end(), [&](const ReportMember& other) {
                                   return other.series.empty() && cube.Base(other.node) == cube.Base(member.node);
                               }) > 1;
        if (!shared || !elsewhere)
            kept.push_back(member);
    }
    list = kept;
}

} // namespace

// A time-series member is written as series(name) whatever text is asked for. Otherwise an empty
// alias falls back to the name alone, so no stray space appears.
std::string MemberTextOf(const ReportMember& member, const Cube& cube, MemberText text, const std::string& table)
{
    const std::string& name = cube.Node(member.node).name;
    if (!member.series.empty())
        return member.series + "(" + name + ")";
    const std::string alias = cube.Alias(member.node, table);
    switch (text) {
    case MemberText::Alias:
        return alias.empty() ? name : alias;
    case MemberText::AliasName:
        return alias.empty() ? name : alias + " " + name;
    case MemberText::NameAlias:
        return alias.empty() ? name : name + " " + alias;
    default:
        return name;
    }
}

std::vector<std::vector<ReportMember>> AxisLists(const Axis& axis, const ReportRequest& request, const Cube& cube,
                                                 const std::string& table, bool topsForEmpty)
{
    std::vector<std::vector<ReportMember>> lists;
    const bool any = axis.HasMembers() || topsForEmpty;
    for (size_t d = 0; d < axis.dimensions.size(); ++d) {
        std::vector<ReportMember> list = axis.members[d];
        // The top goes in before dropping and sorting, so it passes through the same steps as
        // listed members.
        if (list.empty() && any)
            list.push_back(ReportMember{cube.Dimensions()[static_cast<size_t>(axis.dimensions[d])], {}});
        if (request.suppressShared)
            DropShared(list, cube);
        SortMembers(list, axis.sorts[d], cube, table);
        lists.push_back(list);
    }
    return lists;
}

std::vector<Combination> Combinations(const std::vector<std::vector<ReportMember>>& lists)
{
    // Starting from one empty combination lets the first list extend something. Lists of 2 and 3
    // members give 6 combinations with the last list changing fastest, and an empty list leaves
    // none.
    std::vector<Combination> combinations(1);
    for (const std::vector<ReportMember>& list : lists) {
        std::vector<Combination> next;
        for (const Combination& outer : combinations)
            for (const ReportMember& member : list) {
                next.push_back(outer);
                next.back().push_back(member);
            }
        combinations = next;
    }
    return combinations;
}

} // namespace kvolap
