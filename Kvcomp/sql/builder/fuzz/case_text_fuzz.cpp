// The searched CASE written from any cell texts. Lines are rows, a tab
// splits a row's condition from its value, and the last line is the
// Otherwise cell. A text given must parse as one CASE of the filled rows;
// a refusal must name a cell of the grid.
#include "DulIfThenElse.h"
#include "DulPreParser.h"
#include "DulSqlParser.h"
#include "KvlCaseText.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DulSqlParser parser;
    static const bool installed = (DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr), true);
    (void)installed;
    const std::string input(reinterpret_cast<const char*>(data), size);
    KvlCaseCells cells;
    size_t start = 0;
    for (size_t end = input.find('\n'); end != std::string::npos; start = end + 1, end = input.find('\n', start)) {
        const std::string line = input.substr(start, end - start);
        const size_t tab = line.find('\t');
        const std::string condition = line.substr(0, tab);
        const std::string value = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        cells.rows.emplace_back(CString(condition.data(), int(condition.size())),
                                CString(value.data(), int(value.size())));
    }
    if (cells.rows.empty())
        cells.rows.emplace_back(CString(), CString());
    const std::string otherwise = input.substr(start);
    cells.otherwise = CString(otherwise.data(), int(otherwise.size()));

    CString text;
    KvlCaseFault fault;
    const int rows = int(cells.rows.size());
    if (!KvlCaseText::IfThenElse(cells, DulPreParser(), text, fault)) {
        const bool inGrid = fault.column == 2 ? fault.row >= 1 && fault.row <= rows
                                              : fault.column == 4 && fault.row >= 1 && fault.row <= rows + 1;
        if (!inGrid || fault.messageId == 0)
            __builtin_trap(); // a refusal that names no cell of the grid
        return 0;
    }
    int filled = 0;
    for (const auto& row : cells.rows) {
        CString condition = row.first;
        condition.TrimLeft();
        condition.TrimRight();
        filled += condition.IsEmpty() ? 0 : 1;
    }
    CString otherwiseText = cells.otherwise;
    otherwiseText.TrimLeft();
    otherwiseText.TrimRight();
    DulIfThenElse parsed(text);
    CString elseText;
    if (parsed.SqlError().HasError() || !DulIfThenElse::IsEditable(text) || parsed.GetNumberOfWhenThen() != filled ||
        (parsed.GetElse(elseText) != 0) != !otherwiseText.IsEmpty())
        __builtin_trap(); // a text that is not one CASE of the filled rows
    return 0;
}
