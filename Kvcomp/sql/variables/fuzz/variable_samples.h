// Variables of every value type for the variable fuzzers' seed writers, made
// with the sizes the text fuzzer reads from its third byte.
#pragma once

#include "DulVariable.h"

#include <mfc/Arrays.h>

#include <vector>

namespace kvvariables {

struct Sample {
    const char* name;
    SqlDataType type;
    VariableValueType valueType;
    std::vector<const char*> values;
};

inline const Sample kSamples[] = {
    {"&Customer", SqlVarChar, OneValue, {"O'Brien"}},
    {"&Since", SqlDate, RangeOfValues, {"2024-01-01", "2024-12-31"}},
    {"&Amounts", SqlDecimal, ListOfValues, {"12.50", "-3", "1000000.25"}},
    {"&Stamp", SqlTimeStamp, OneValue, {"2024-02-29 10:00:00.000000"}},
    {"&Codes", SqlChar, ListOfValues, {"A", "B C", "D,E"}},
    {"&Count", SqlInteger, RangeOfValues, {"1", "99"}},
};

// Length 28, precision 27, scale 3, nullable: the text fuzzer reads these from its third byte.
inline constexpr unsigned char kSizes = 27;

inline DulVariable* Made(const Sample& sample)
{
    auto* variable = new DulVariable(sample.name, sample.type, sample.valueType, 1 + kSizes % 40, kSizes % 32,
                                     kSizes % 8, 0, kSizes & 1);
    CStringArray values;
    for (const char* value : sample.values)
        values.Add(value);
    variable->SetAllValues(values);
    return variable;
}

} // namespace kvvariables
