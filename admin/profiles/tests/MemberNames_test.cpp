// The names of users about to lose their supplemental groups, as the
// membership dialog's question lists them: joined up to 255 characters.
#include <AdmPrfMemberLists.h>

#include <gtest/gtest.h>

#include <string>

namespace {

CString Joined(int count) {
  CStringArray names;
  for (int i = 0; i < count; ++i) {
    CString name;
    name.Format("USER%06d", i);  // ten characters
    names.Add(name);
  }
  return AdmPrfJoinNames(names);
}

TEST(MemberNames, JoinedUpTo255CharactersThenDots) {
  EXPECT_EQ(std::string(Joined(0)), "");
  EXPECT_EQ(std::string(Joined(2)), "USER000000, USER000001");
  // 40 names: each adds 12 characters, so 22 fit before the text reaches 255.
  const std::string forty(Joined(40));
  EXPECT_EQ(forty.size(), 22u * 12 - 2 + 3);
  EXPECT_EQ(forty.substr(forty.size() - 13), "USER000021...");
  // Nothing left over: no dots.
  const std::string exact(Joined(22));
  EXPECT_EQ(exact.substr(exact.size() - 10), "USER000021");
}

}  // namespace
