// The query tuner over any message rows: the input is cut into rows of four
// texts (at NUL bytes) and a display width, any width included; every text
// of the tuner is then read, which must end without a fault.
#include "DulDataContainer.h"
#include "QueryTuner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Fields(const uint8_t* data, size_t size)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            fields.emplace_back();
        else
            fields.back() += char(data[i]);
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int width = int(int8_t(data[0]));
    const std::vector<std::string> fields = Fields(data + 1, size - 1);
    DulDataContainer rows;
    for (const char* name : {"ID", "TEXT", "HELP", "DATA"})
        rows.AddColumn(SqlVarChar, OdbcCChar, name, "", "", 512, 512, 512, 0, 1, 0, 0, "", UpdateUnknown, 0, 0,
                       SearchSearchable);
    for (size_t i = 0; i + 3 < fields.size() && i < 64; i += 4)
        for (int c = 0; c < 4; ++c)
            rows.SetValueAt(fields[i + c].substr(0, 500).c_str(), c);
    QueryTuner tuner;
    tuner.Reset(int(size % 2));
    tuner.SetDisplayWidth(width);
    tuner.AppendMessages(&rows);
    tuner.MakeSuggestions();
    for (int i = 0; i < tuner.GetVerboseCount(); ++i) {
        tuner.GetVerboseHeading(i, 1);
        tuner.GetVerboseDetail(i);
    }
    for (int i = 0; i < tuner.GetSuggestionCount(); ++i) {
        tuner.GetSuggestionHeading(i, 1);
        tuner.GetSuggestionDetail(i);
    }
    return 0;
}
