#pragma once
// Contents for sub-file tests that describe themselves: a reader can tell
// which write a sub-file holds and whether it holds all of it.
#include "DulSubFile.h"

#include <cstdint>
#include <string>
#include <vector>

std::vector<char> MakeContent(std::uint32_t writer, std::uint32_t version, std::uint32_t size);
// True when bytes are one whole MakeContent result; its writer and version are returned.
bool IsWholeContent(const std::vector<char>& bytes, std::uint32_t* writer = nullptr, std::uint32_t* version = nullptr);

// Creates (or replaces) name with bytes and closes it.
void WriteSubFile(DulSubFile& file, const std::string& name, const std::vector<char>& bytes);
// The whole of sub-file name; false when it cannot be opened.
bool ReadSubFile(DulSubFile& file, const std::string& name, std::vector<char>& bytes);
