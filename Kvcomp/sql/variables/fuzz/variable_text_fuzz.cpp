// Any text typed for a variable of any type and value type: SetAllValues,
// SetValue, AppendValue and ValidateValue must end without a fault, and a
// value in SQL form is never an unterminated literal.
#include "DulVariable.h"
#include "variable_types.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// An even number of quotes: the literal closes.
void CheckSqlForm(const DulVariable& variable)
{
    for (long row = 0; row < variable.GetNumberOfValues(); ++row) {
        CString text;
        if (variable.Value(text, row, SqlValue, nullptr) != 1)
            continue;
        int quotes = 0;
        for (int i = 0; i < text.GetLength(); ++i)
            quotes += text[i] == '\'';
        if (quotes % 2 != 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const SqlDataType type = kvvariables::kTypes[data[0] % std::size(kvvariables::kTypes)];
    const auto valueType = static_cast<VariableValueType>(1 + data[1] % 3);
    const int nullable = data[2] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    DulVariable variable("&V", type, valueType, 1 + data[2] % 40, data[2] % 32, data[2] % 8, 0, nullable);
    variable.SetMinimumValue(text.substr(0, text.size() / 3).c_str());
    variable.SetMaximumValue(text.substr(text.size() / 3).c_str());
    variable.ValidateMinMax();
    variable.ValidateValue(text.c_str());
    variable.SetAllValues(text.c_str(), ',', '\'');
    CheckSqlForm(variable);
    variable.SetValue(text.c_str());
    variable.SetValue2(text.c_str());
    variable.AppendValue(text.c_str());
    CheckSqlForm(variable);
    variable.AllValues(SqlValue, ',', '\'', nullptr);
    return 0;
}
