// The names of derived source columns over any result description and any
// select items: the naming always ends, no two columns share a name or a
// system name, a name or system name that had to change is within 30 and 10
// bytes (28 and 8 inside quotes) and a quoted one stays one quoted name, and
// precision and scale stay within 32765.
#include "SourceColumnNames.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

void Fail(const char* what, const CString& name) {
  std::fprintf(stderr, "%s: %s\n", what, static_cast<const char*>(name));
  std::abort();
}

// Short names from a small alphabet, so that equal names are common.
CString Name(FuzzedDataProvider& input) {
  static const char kAlphabet[] = {'A', 'B', '1', '0', '"', '.', ' ', '\xc3', '\xa9'};
  std::string name;
  if (input.ConsumeBool()) return CString(input.ConsumeRandomLengthString(40).c_str());
  const size_t length = input.ConsumeIntegralInRange<size_t>(0, 34);
  for (size_t i = 0; i < length; ++i) name += kAlphabet[input.ConsumeIntegralInRange<size_t>(0, sizeof kAlphabet - 1)];
  return CString(name.c_str());
}

SelectItemNames Item(FuzzedDataProvider& input) {
  SelectItemNames item;
  item.simple = input.ConsumeBool();
  item.references = input.ConsumeIntegralInRange<int>(0, 2);
  item.name = Name(input);
  item.systemName = Name(input);
  item.expression = Name(input);
  return item;
}

// A name that differs from every name it could have been given was made
// unique: it keeps within the limit and its quotes.
void CheckChanged(const CString& name, const std::vector<CString>& given, int limit) {
  for (const CString& original : given)
    if (name == original) return;
  if (name.GetLength() > limit) Fail("a changed name too long", name);
  // Only a name that was no well-formed quoted name to begin with may start
  // with a quote and be none.
  bool malformed = false;
  for (const CString& original : given)
    malformed = malformed || (original.Left(1) == "\"" && !SourceColumnNamer::IsQuotedName(original));
  if (name.Left(1) == "\"" && !malformed && !SourceColumnNamer::IsQuotedName(name))
    Fail("a quoted name no longer one", name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const bool valid = input.ConsumeBool();
  std::vector<SelectItemNames> items(input.ConsumeIntegralInRange<size_t>(0, 12));
  for (SelectItemNames& item : items) item = Item(input);
  SourceColumnNamer namer(items, valid);
  std::set<std::string> names, systemNames;
  const int columns = input.ConsumeIntegralInRange<int>(0, 16);
  for (int i = 0; i < columns; ++i) {
    ResultDescription described;
    described.name = Name(input);
    described.type = static_cast<SqlDataType>(input.ConsumeIntegralInRange<int>(-1, 24));
    described.precision = input.ConsumeIntegral<long>();
    described.scale = input.ConsumeIntegral<short>();
    const SourceColumnNames named = namer.Next(i, described.name);
    const CTargetColumn column = SourceColumn(named, described);
    if (!names.insert(std::string(column.m_strName)).second) Fail("a name twice", column.m_strName);
    if (!column.m_strSystemName.IsEmpty() && !systemNames.insert(std::string(column.m_strSystemName)).second)
      Fail("a system name twice", column.m_strSystemName);
    CString number;
    number.Format("COLUMN%d", i);
    std::vector<CString> given = {described.name, number};
    std::vector<CString> givenSystem;
    if (i < static_cast<int>(items.size())) {
      given.push_back(items[static_cast<size_t>(i)].name);
      givenSystem.push_back(items[static_cast<size_t>(i)].systemName);
    }
    CheckChanged(column.m_strName, given, SourceColumnNamer::kNameLimit);
    if (!column.m_strSystemName.IsEmpty())
      CheckChanged(column.m_strSystemName, givenSystem, SourceColumnNamer::kSystemNameLimit);
    if (column.m_nPrecision > 32765 || column.m_nScale > 32765) Fail("a size past the cap", column.m_strName);
  }
  return 0;
}
