// A formula of any text: parsing never fails hard, evaluation answers for any
// row, and a formula that parses reads back from its written text to the same
// program of operators and columns.
#include "EssbaseCalculation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool SameShape(const EssbaseCalculation& a, const EssbaseCalculation& b)
{
    const auto& left = a.GetProgram();
    const auto& right = b.GetProgram();
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (left[i].kind != right[i].kind || left[i].column != right[i].column)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the decimal symbol, the strictness and the highest column.
    const char* symbol = data[0] & 1 ? "," : ".";
    const bool strict = (data[0] & 2) != 0;
    const int maxColumn = data[0] >> 2;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    EssbaseCalculation calculation;
    int position = 0;
    const bool parsed = calculation.SetFormula(text.c_str(), maxColumn, position, symbol, strict);
    calculation.Evaluate([](int column, double& value) {
        value = column % 3 == 0 ? 0.0 : column * 1.5;
        return column % 5 != 0;
    });
    if (!parsed)
        return 0;
    EssbaseCalculation again;
    const CString written = calculation.GetText(nullptr, symbol);
    // 15 digits may round a number next to the largest double past it.
    const bool read = again.SetFormula(written, maxColumn, position, symbol, strict);
    if (again.GetErrorCode() == kFormulaNotFinite)
        return 0;
    if (!read || !SameShape(calculation, again))
        std::abort();
    return 0;
}
