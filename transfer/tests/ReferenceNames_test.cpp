// New names typed for remapped references: one name or refused, and kept
// as they are stored.
#include "ReferenceNames.h"

#include <gtest/gtest.h>

namespace {

TEST(ReferenceNames, OnlyOneOrdinaryOrDelimitedNameIsTaken) {
  const struct {
    const char* name;
    bool taken;
  } cases[] = {
      {"", true},
      {"KVCOPY", true},
      {"lib_2$", true},
      {"\"A\"\"B\"", true},
      {"\"Sales 2024\"", true},
      {"X'; DROP TABLE STMTDEF --", false},
      {"a b", false},
      {"\"A\"B\"", false},
      {"\"\"", false},
      {"LIB.TABLE", false},
      {"2LIB", false},
  };
  // An empty name is accepted. Inside delimiters a quote must be doubled, so "A""B" is one name
  // and "A"B" is not, and empty delimiters name nothing. A dot would make two names.
  for (const auto& c : cases) EXPECT_EQ(ReferenceNames::IsOneName(c.name), c.taken) << c.name;
  // 128 characters is the longest name taken.
  EXPECT_TRUE(ReferenceNames::IsOneName(CString('N', 128)));
  EXPECT_FALSE(ReferenceNames::IsOneName(CString('N', 129)));
}

TEST(ReferenceNames, TypedNamesAreStoredUpperCasedUnlessDelimited) {
  EXPECT_EQ(ReferenceNames::AsStored("kvcopy"), CString("KVCOPY"));
  // Delimiters keep both the letter case and the quotes themselves.
  EXPECT_EQ(ReferenceNames::AsStored("\"kvcopy\""), CString("\"kvcopy\""));
  EXPECT_EQ(ReferenceNames::AsStored(""), CString(""));
  // An empty part still keeps its blank, so KVDEMO ends up between two.
  EXPECT_EQ(ReferenceNames::Text("", "KVDEMO", ""), CString(" KVDEMO "));
}

}  // namespace
