// The rules under the output-file-name helpers, free of texts and clocks so
// that tests and fuzzers drive them directly: the check of a name's tokens
// and the substitution at a given time.
#pragma once

#include <ctime>
#include <string>

namespace kvpvx {

enum class NameCheck { kValid, kBadCharacter, kBadToken };

// badToken gets the text from the '<' through the next '>' of an unknown token.
NameCheck CheckOutputFileName(const std::string& name, std::string& badToken);
void SubstituteTokens(std::string& text, const std::tm& when);
std::string FileTypeOf(std::string mimeType, const std::string& fileName);

} // namespace kvpvx
