// The English language module answers the data engine's ids with the
// engine's own texts: its function-list entries, and its other sentences.
#include "KvResourceModule.h"
#include "KvResourceTable.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <string>
#include <utility>

TEST(EnglishModule, HoldsTheEnginesFunctionTextsBesideItsOwn) {
  QString error;
  const auto module = KvResourceModule::Load(KvTestBinFolder() + "/KVA32ENU.so", &error);
  ASSERT_NE(nullptr, module) << error.toStdString();
  const std::pair<unsigned, const char*> texts[] = {
      {21020, "ASCII( string )"},                  // first string function
      {21163, "CURRENT_TIMEZONE"},                 // last own time/date function
      {21367, "TIMESTAMPDIFF( interval , timestamp_expression1 , timestamp_expression2 ) "},
      {21001, "String Functions"},                 // a category, kept in the module's own table
      {21027, "LOCATE( string1 , string2 [,start] )"},
  };
  for (const auto& [id, expected] : texts) {
    QString text;
    EXPECT_TRUE(module->FindString(id, text)) << id;
    EXPECT_EQ(QString(expected), text) << id;
  }
}

TEST(EnglishModule, HoldsTheMessagesOfTheSqlObjectsLiteralChecks) {
  QString error;
  const auto module = KvResourceModule::Load(KvTestBinFolder() + "/KVA32ENU.so", &error);
  ASSERT_NE(nullptr, module) << error.toStdString();
  const std::pair<unsigned, const char*> texts[] = {
      {22038, "Literal validation format error"},
      {22044, "Function and argument data types do not match"},
      {22045, "String literal not valid in context"},
      {22293, "Keyword NULL is not allowed in this context: \n%1"},
  };
  for (const auto& [id, expected] : texts) {
    QString text;
    EXPECT_TRUE(module->FindString(id, text)) << id;
    EXPECT_EQ(QString(expected), text) << id;
  }
}

// The module is put together from many parts; the first part holding an id
// wins, so an id two parts give different texts shows the wrong one in one place.
TEST(EnglishModule, GivesEachIdOneText) {
  void* library = dlopen((KvTestBinFolder() + "/KVA32ENU.so").toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, library) << dlerror();
  const auto entry = reinterpret_cast<KvGetResourceTableFn>(dlsym(library, KV_RESOURCE_TABLE_ENTRY));
  ASSERT_NE(nullptr, entry);
  std::map<unsigned, std::string> strings, dialogs;
  for (const KvResourcePart* const* part = entry()->parts; *part; ++part) {
    for (int i = 0; i < (*part)->stringCount; ++i) {
      const KvResString& s = (*part)->strings[i];
      const auto [at, added] = strings.emplace(s.id, s.text);
      EXPECT_TRUE(added || at->second == s.text) << "string " << s.id << ": \"" << at->second << "\" and \"" << s.text << '"';
    }
    for (int i = 0; i < (*part)->dialogCount; ++i) {
      const KvResDialog& d = (*part)->dialogs[i];
      std::string shape = d.caption ? d.caption : "";
      for (int c = 0; c < d.controlCount; ++c)
        shape += "|" + std::to_string(d.controls[c].id) + "=" + d.controls[c].text;
      const auto [at, added] = dialogs.emplace(d.id, shape);
      EXPECT_TRUE(added || at->second == shape) << "dialog " << d.id << ": " << at->second << " and " << shape;
    }
  }
  dlclose(library);
}
