// Driver texts with arguments for the conversation's messages: "%1" to "%9",
// each followed by a printf conversion, take the arguments in order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// The text of `id` with its placeholders filled; when the catalogue has no
// such text, the id and the arguments, so that nothing is lost.
std::string FormatCommText(int32_t id, std::initializer_list<std::string> args);
