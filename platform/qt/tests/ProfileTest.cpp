/*
 * Tests the profile and registry functions against settings kept in a temporary directory.
 * XDG_CONFIG_HOME is pointed there before the first access, so the user's own settings are not
 * touched, and it is unset again at the end.
 */
#include "KvProfile.h"
#include "TestApp.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Profile, ValuesLiveUnderTheProgramsKeyPath) {
  KvTestApp();
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  KvProfile::SetRegistryKey("Kestrova");
  KvProfile::SetProfileName("KVADMIN.INI");
  // The path is built from the registry key, the profile name and the section, so both setters
  // have to run before any value is read or written.
  EXPECT_EQ("Software/Kestrova/KVADMIN.INI/Preferences", KvProfile::SectionKey("Preferences"));
  EXPECT_EQ("none", KvProfile::GetString("Preferences", "Font", "none"));
  EXPECT_TRUE(KvProfile::WriteString("Preferences", "Font", "Sans 8"));
  EXPECT_TRUE(KvProfile::WriteInt("Preferences", "Count", 5));
  EXPECT_EQ("Sans 8", KvProfile::GetString("Preferences", "Font"));
  EXPECT_EQ(5, KvProfile::GetInt("Preferences", "Count", 0));
  // "Sans 8" is stored as text, so the caller's default 7 comes back.
  EXPECT_EQ(7, KvProfile::GetInt("Preferences", "Font", 7));  // not a number
  auto section = KvProfile::Section("Preferences");
  EXPECT_EQ(2u, section.size());
  EXPECT_TRUE(KvProfile::RemoveEntry("Preferences", "Font"));
  // The second removal finds nothing and says so.
  EXPECT_FALSE(KvProfile::RemoveEntry("Preferences", "Font"));
  // The global key is shared by every program.
  EXPECT_TRUE(KvRegistry::SetNumber("Software/Kestrova/Global", "OEM ID", 5000));
  unsigned id = 0;
  EXPECT_TRUE(KvRegistry::GetNumber("Software/Kestrova/Global", "OEM ID", id));
  EXPECT_EQ(5000u, id);
  EXPECT_TRUE(KvRegistry::FilePath().startsWith(config.path()));
  qunsetenv("XDG_CONFIG_HOME");
}

TEST(Profile, KeysListAndRemoveTheirSubkeys) {
  KvTestApp();
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  const QString list = "Software/Kestrova/Pivora/Settings/ServerList";
  EXPECT_TRUE(KvRegistry::SubKeys(list).isEmpty());
  EXPECT_TRUE(KvRegistry::SetString(list + "/Main", "Default", "I;Main;h;1;200;15000"));
  EXPECT_TRUE(KvRegistry::SetString(list + "/Spare Two", "Default", "I;Spare Two;h;2;200;15000"));
  // A key two levels down: it must not be listed under ServerList, and it must not keep its parent
  // from being removed.
  EXPECT_TRUE(KvRegistry::SetString(list + "/Spare Two/Inner", "Default", "x"));
  EXPECT_EQ(QStringList({"Main", "Spare Two"}), KvRegistry::SubKeys(list));
  EXPECT_TRUE(KvRegistry::RemoveKey(list + "/Spare Two"));
  EXPECT_EQ(QStringList({"Main"}), KvRegistry::SubKeys(list));
  EXPECT_TRUE(KvRegistry::SubKeys(list + "/Spare Two").isEmpty());
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
