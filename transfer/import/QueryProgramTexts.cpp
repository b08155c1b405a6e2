/*
 * Builds the commands and takes the answers apart as plain text, keeping no state between calls.
 * Answers are read within the given size and end at the first zero byte, so a buffer without a
 * terminator is not overrun.
 */
#include "QueryProgramTexts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

CString Quoted(const CString& path) {
  CString doubled = path;
  doubled.Replace("\"", "\"\"");
  return "\"" + doubled + "\"";
}

}  // namespace

bool CarriedAsTopic(const CString& path) {
  const int length = path.GetLength();
  // strlen stops at the first zero byte, so a result shorter than the CString's own length reveals
  // one inside the path.
  return length > 0 && length <= kLongestTopic && std::strlen(path) == static_cast<size_t>(length);
}

CString OpenCommand(const CString& path) { return "[file.open(" + Quoted(path) + ",1,1)]"; }

CString CloseCommand(const CString& path) { return "[File.Close(" + Quoted(path) + ",2)]"; }

bool TopicsNamePath(const char* topics, std::size_t size, const CString& path) {
  const std::string_view all(topics, size == 0 ? 0 : strnlen(topics, size));
  const std::string_view wanted(path, static_cast<size_t>(path.GetLength()));
  std::size_t start = 0;
  while (start <= all.size()) {
    // The last topic has no separator after it, so min turns npos into the end of the text. For
    // "a\tb" the pieces are 0 to 1 and 2 to 3; start then becomes 4 and the loop ends.
    const std::size_t end = std::min(all.find_first_of("\t\r\n", start), all.size());
    if (all.substr(start, end - start) == wanted && !wanted.empty()) return true;
    start = end + 1;
  }
  return false;
}

CString AnswerText(const char* data, std::size_t size) {
  if (data == nullptr) return CString();
  return CString(std::string(data, strnlen(data, size)).c_str());
}
