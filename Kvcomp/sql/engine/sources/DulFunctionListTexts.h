// The texts of the function and operator lists a data source offers the
// query builder: string ids of the hosting program with their English text,
// and for scalar functions the function's SQLGetInfo bit.
#pragma once

#include <cstddef>

namespace DulFunctionListTexts {

struct Function {
    unsigned long identifier;
    unsigned id;
    const char* text;
};

struct Text {
    unsigned id;
    const char* text;
};

template <class T, std::size_t N>
constexpr std::size_t Count(const T (&)[N])
{
    return N;
}

extern const Function kStringFunctions[];
extern const std::size_t kStringFunctionCount;
extern const Text kOwnStringFunctions[];
extern const std::size_t kOwnStringFunctionCount;
extern const Function kNumericFunctions[];
extern const std::size_t kNumericFunctionCount;
extern const Text kOwnNumericFunctions[];
extern const std::size_t kOwnNumericFunctionCount;
extern const Function kTimeDateFunctions[];
extern const std::size_t kTimeDateFunctionCount;
extern const Text kOwnTimeDateFunctions[];
extern const std::size_t kOwnTimeDateFunctionCount;

} // namespace DulFunctionListTexts
