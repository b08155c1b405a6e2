// Any bytes through the alias file's reader: every change it lets through
// names its object by names without "/" and holds no control character,
// valid UTF-8 within the lengths the console allows.
#include <AdmAliasFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool Known(const char* code) {
  const std::string text = code;
  return text == "*SY" || text == "ENU" || text == "DEU";
}

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckText(const CString& text, int limit) {
  Check(!AdmAliasHasControl(text));
  Check(AdmAliasIsUtf8(std::string_view(static_cast<const char*>(text), static_cast<size_t>(text.GetLength()))));
  Check(AdmAliasLength(text) <= limit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool skipFirst : {false, true}) {
    const AdmAliasFileContents contents = AdmAliasReadFile(bytes, skipFirst, Known);
    for (const AdmAliasChange& change : contents.changes) {
      for (const CString* name : {&change.library, &change.table, &change.column}) {
        Check(name->Find('/') < 0);
        CheckText(*name, 1 << 20);
      }
      Check(!change.library.IsEmpty() && !change.alias.IsEmpty());
      Check(Known(change.language));
      if (change.alias.Compare("*DELETE") != 0) {
        CheckText(change.alias, kAdmAliasMaxAlias);
        CheckText(change.description, kAdmAliasMaxDescription);
        for (const CString& heading : change.headings) CheckText(heading, kAdmAliasMaxHeading);
      }
    }
  }
  return 0;
}
