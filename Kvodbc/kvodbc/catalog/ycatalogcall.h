// The named parameters of a server catalog procedure call: the parameter's
// name as a language-library text and its value (none: not sent at all).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct YCatalogArgument {
    int32_t nameText;
    std::optional<std::string> value;
};
using YCatalogArguments = std::vector<YCatalogArgument>;

// An application's text argument: a null pointer is no value; SQL_NTS
// (-3) reads up to the terminator.
std::optional<std::string> YCatalogText(const unsigned char* text, int16_t length);
