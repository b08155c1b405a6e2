// The host program's own string table: every log message starts with its id
// and gives its arguments after "|", so that a reader can check them.
#include "ExportHost.h"

namespace {

std::string Logged(unsigned id, int arguments)
{
    std::string text = std::to_string(id);
    for (int i = 1; i <= arguments; ++i)
        text += "|%" + std::to_string(i);
    return text;
}

std::map<unsigned, std::string> MakeTexts()
{
    std::map<unsigned, std::string> texts = {
        {61447, "INFO %1"},           {61448, "ERROR %1"},   {61449, "%Y-%m-%d %H:%M:%S"},
        {61465, "Agent on %1 (%2)"},  {61467, "Source %1"},  {61468, "Warehouse %1"},
        {61469, "Area %1"},           {61470, "%1 / %2"},    {61490, "Step %1"},
    };
    const std::pair<unsigned, int> logged[] = {
        {61450, 1}, {61451, 2}, {61452, 2}, {61453, 1}, {61454, 1}, {61455, 3}, {61456, 3}, {61457, 2},
        {61458, 0}, {61459, 0}, {61462, 0}, {61463, 1}, {61464, 0}, {61466, 0}, {61473, 3}, {61474, 0},
        {61475, 0}, {61477, 1}, {61478, 3}, {61479, 1}, {61480, 3}, {61481, 1}, {61482, 2}, {61483, 4},
        {61484, 4}, {61485, 4}, {61486, 2}, {61488, 0}, {61489, 0}, {61493, 4},
    };
    for (const auto& [id, arguments] : logged)
        texts[id] = Logged(id, arguments);
    return texts;
}

} // namespace

const std::map<unsigned, std::string> kHostTexts = MakeTexts();
