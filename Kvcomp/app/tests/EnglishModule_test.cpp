// The English language module answers the data engine's ids with the
// engine's own texts: its function-list entries, and its other sentences.
#include "KvResourceModule.h"
#include "TestApp.h"

#include <gtest/gtest.h>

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
