// A console test on the demo source: the console started on the private
// data sources, a sub-file cache of the test's own, an optional connection
// to "Kestrova Demo Test", and the objects of the demo's SALESLIB.
#pragma once

#include "ConsoleTestApp.h"

#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlSubFileResults.h>
#include <PelEntryPoints.h>
#include <PelProfile.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTrbMainFrame;

class DemoConsoleTest : public ::testing::Test {
protected:
  using Preference = std::pair<const char*, const char*>;

  // Starts the console without the wizard prompt and with the further
  // preferences given; each test's own cache keeps the demo's saves.
  void StartDemoConsole(std::initializer_list<Preference> preferences = {}) {
    ConsoleApp();
    WriteDataSources(true);
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    for (const Preference& preference : preferences) SetProfile(kPelPreferences, preference.first, preference.second);
    ASSERT_TRUE(StartConsole());
    m_main = MainFrame();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    KvlSetSubFileCacheDirectory(TestFolder().c_str());
    KvlSetSubFileCacheNames((name + ".KVL").c_str(), (name + ".TMP").c_str());
  }
  // The favourites name the connection; the editors attach it themselves.
  void ConnectDemo(const char* application) {
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect("Kestrova Demo Test", application, "1.0", "", "", 0, 0,
                                                            m_source));
    ASSERT_TRUE(m_source.Attach());
    m_connection = m_source.GetConnection();
    m_source.Release();
  }
  // Forgets the message boxes so far; the next ones answer `answer`.
  static void AnswerMessages(int answer) {
    TakeMessageBoxes();
    SetMessageBoxAnswer(answer);
  }
  void TearDown() override {
    SetMessageBoxAnswer(IDNO);  // changes left are discarded
    EndConsole();
    SetMessageBoxAnswer(IDOK);
  }

  KvlListItem* Table(const char* table) {
    m_objects.push_back(std::make_unique<KvlFavoriteTableListItem>(
        KvlFavoriteTableListItem::GenerateValueText("Table", table, table, "", "SALESLIB", "SALESLIB"), "",
        m_connection));
    return m_objects.back().get();
  }
  KvlListItem* Column(const char* column) {
    m_objects.push_back(std::make_unique<KvlFavoriteColumnListItem>(
        KvlFavoriteColumnListItem::GenerateValueText(column, column, "", "CUSTMAST", "CUSTMAST", "SALESLIB",
                                                     "SALESLIB"),
        "", m_connection));
    return m_objects.back().get();
  }

  CTrbMainFrame* m_main = nullptr;
  KvlDatasource m_source;
  KvlConnection* m_connection = nullptr;
  std::vector<std::unique_ptr<KvlListItem>> m_objects;
};
