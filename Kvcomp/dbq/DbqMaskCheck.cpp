// The mask check and the split of a mask into its sections.
#include "DbqMaskText.h"

#include "DbqStrings.h"

#include <cstring>
#include <vector>

namespace dbq {
namespace {

// strchr also finds the terminating zero of its string, so a zero byte has to be ruled out first.
bool InLanguage(char c)
{
    return c != '\0' && std::strchr("#0?,.$% ()+-", c) != nullptr;
}

// State of the left-to-right walk over one mask.
struct MaskWalk {
    int separators = 0;
    bool decimal = false;
    std::size_t sectionStart = 0; // where a "$" still counts as leading
};

} // namespace

// The string numbers do not follow the codes throughout: 14 takes 360 and 15 takes 359.
const char* MaskFaultMessage(int code)
{
    static const unsigned kStrings[] = {355, 356, 357, 358, 360, 359, 361};
    return code >= 10 && code <= 16 ? String(kStrings[code - 10]) : "";
}

// Stops at the first fault. 10 is a "*" not at a section's start, 11 a comma after the decimal
// point, 12 an empty quoted text, 13 a character outside the language or a "_" at the end, 14 a
// third ";", 15 a misplaced "$", 16 an unmatched quote.
MaskFault CheckMask(const std::string& mask)
{
    MaskWalk walk;
    std::size_t n = mask.size();
    for (std::size_t i = 0; i < n; ++i) {
        char c = mask[i];
        int at = static_cast<int>(i);
        // walk.sectionStart also points behind a fill character, where "$" may stand but a second
        // "*" may not; hence the look at the ";". "*x*0" faults at position 2.
        bool sectionStart = i == 0 || (mask[i - 1] == ';' && walk.sectionStart == i);
        if (c == '"') {
            if (i + 1 < n && mask[i + 1] == '"')
                return {12, at};
            std::size_t close = mask.find('"', i + 1);
            if (close == std::string::npos)
                return {16, static_cast<int>(n - 1)};
            i = close;
        } else if (c == '*') {
            if (!sectionStart)
                return {10, at};
            ++i; // the fill character, whatever it is
            walk.sectionStart = i + 1;
        } else if (c == '_') {
            if (i + 1 >= n)
                return {13, at};
            // The character after "_" is not checked, as only a blank will be shown for it.
            ++i;
        } else if (c == ';') {
            if (++walk.separators > 2)
                return {14, at};
            walk.decimal = false;
            walk.sectionStart = i + 1;
        } else if (c == ',' && walk.decimal) {
            return {11, at};
        } else if (c == '.') {
            walk.decimal = true;
        } else if (c == '$') {
            // At position 0 the first test is false, so mask[i - 1] is never read before the
            // start. "$" may also follow "(", as in "($0)".
            if (i != walk.sectionStart && mask[i - 1] != '(')
                return {15, at};
        } else if (!InLanguage(c)) {
            return {13, at};
        }
    }
    return {};
}

namespace {

// The positions of the first two ";" outside quotes (a fill character is no separator).
std::vector<std::size_t> SectionCuts(const std::string& mask)
{
    std::vector<std::size_t> cuts;
    bool start = true;
    for (std::size_t i = 0; i < mask.size() && cuts.size() < 2; ++i) {
        char c = mask[i];
        if (c == '"') {
            std::size_t close = mask.find('"', i + 1);
            // An unmatched quote runs to the end of the mask, so no later ";" cuts.
            i = close == std::string::npos ? mask.size() : close;
        } else if (c == '*' && start) {
            ++i;
        } else if (c == '_') {
            ++i;
        } else if (c == ';') {
            cuts.push_back(i);
            start = true;
            // Skips the reset below, so that a "*" right after the ";" still counts as a fill.
            continue;
        }
        start = false;
    }
    return cuts;
}

// The point stays with the integer part, which later writes it as the locale's separator:
// "#,##0.00" gives "#,##0.", "00" and count 2. A "?" is not counted.
void CutSection(const std::string& section, std::string& integer, std::string& decimal, int& count)
{
    std::size_t dot = std::string::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        if (section[i] == '"')
            quoted = !quoted;
        else if (!quoted && (section[i] == '_' || (section[i] == '*' && i == 0)))
            ++i;
        else if (!quoted && section[i] == '.') {
            dot = i;
            break;
        }
    }
    integer = dot == std::string::npos ? section : section.substr(0, dot + 1);
    decimal = dot == std::string::npos ? "" : section.substr(dot + 1);
    count = 0;
    quoted = false;
    for (char c : decimal) {
        quoted = c == '"' ? !quoted : quoted;
        count += !quoted && (c == '#' || c == '0') ? 1 : 0;
    }
}

} // namespace

// A section that was not given copies the positive one, while one given but empty becomes a blank.
// "0.00;(0.00)" shows zero as "0.00"; "0;;" has blank negative and zero sections.
MaskSections SplitMask(const std::string& mask)
{
    std::vector<std::size_t> cuts = SectionCuts(mask);
    std::string sections[3];
    sections[0] = mask.substr(0, cuts.empty() ? std::string::npos : cuts[0]);
    if (sections[0].empty())
        sections[0] = " ";
    for (int s = 1; s < 3; ++s) {
        if (cuts.size() < static_cast<std::size_t>(s)) {
            sections[s] = sections[0];
            continue;
        }
        std::size_t from = cuts[s - 1] + 1;
        std::size_t to = s < static_cast<int>(cuts.size()) ? cuts[s] : mask.size();
        sections[s] = mask.substr(from, to - from);
        if (sections[s].empty())
            sections[s] = " ";
    }
    MaskSections split;
    for (int s = 0; s < 3; ++s)
        CutSection(sections[s], split.integer[s], split.decimal[s], split.counts[s]);
    return split;
}

} // namespace dbq
