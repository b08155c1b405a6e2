// What the editor reads of the query program's answers (topics, statement
// text) over any bytes; the open and close commands over any path, each read
// back by the command parser as one command carrying exactly that path; and
// the temporary copy's name over any remote path, always inside its folder.
#include "QueryProgramTexts.h"
#include "TemporaryCopy.h"

#include <DulParser.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kFileOpen = -11;
constexpr int kFileClose = -12;

void Check(bool condition) {
  if (!condition) std::abort();
}

// A command the parser takes is one statement of its kind whose first
// argument is the path itself.
void CheckCommand(const CString& command, int kind, const CString& path) {
  DulParser parser(command);
  if (parser.InError()) return;
  Check(parser.GetNumberOfStatements() == 1 && parser.GetStatementType(0) == kind);
  const DulAbstractSyntaxTree* argument = parser.GetStatement(0)->GetChild();
  Check(argument != nullptr && std::strcmp(argument->GetText(), path) == 0);
}

void CheckAnswers(const std::string& bytes, const CString& path) {
  const CString text = AnswerText(bytes.data(), bytes.size());
  Check(text.GetLength() == static_cast<int>(strnlen(bytes.data(), bytes.size())));
  if (TopicsNamePath(bytes.data(), bytes.size(), path)) {
    const std::string all(text);
    Check(!path.IsEmpty() && all.find(static_cast<const char*>(path)) != std::string::npos);
  }
}

void CheckTemporaryName(const CString& remote) {
  const CString folder = "/run/user/1000/";
  const CString name = TemporaryFileName(remote);
  Check(!name.IsEmpty() && name != "." && name != "..");
  Check(std::strpbrk(name, "/\\") == nullptr);
  for (int attempt : {0, 1, kTemporaryNameTries}) {
    const std::string path(TemporaryPath(folder, name, attempt));
    Check(path.rfind(static_cast<const char*>(folder), 0) == 0);
    Check(path.find('/', folder.GetLength()) == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const CString path = input.ConsumeRandomLengthString(400).c_str();
  if (CarriedAsTopic(path)) {
    CheckCommand(OpenCommand(path), kFileOpen, path);
    CheckCommand(CloseCommand(path), kFileClose, path);
  }
  CheckTemporaryName(path);
  CheckAnswers(input.ConsumeRemainingBytesAsString(), path);
  return 0;
}
