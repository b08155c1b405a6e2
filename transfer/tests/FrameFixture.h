#pragma once
// Definition frames opened by the editor's template on a SQLite source of
// 60 items (and a table of a type a host target does not take), under the
// main frame, for the frame's tests.
#include "CMainFrame.h"
#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "CTransferFrame.h"
#include "CTransDefView.h"
#include "SqliteSource.h"
#include "TransferObjects.h"
#include "TransferTestApp.h"

#include <CMultiDocTemplate.h>
#include <DulDataSourceManager.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class FrameFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    TransferTestAppWithTexts();
    s_folder() = MakeTestFolder("kvrx32-frame");
    UsePrivateOdbcFolder(s_folder());
    std::string sql = "CREATE TABLE items (id INTEGER, name VARCHAR(20)); CREATE TABLE wide (n BIGINT);";
    for (int id = 1; id <= 60; ++id)
      sql += "INSERT INTO items VALUES (" + std::to_string(id) + ", 'item " + std::to_string(id) + "');";
    SqliteSource(s_folder(), "Frame Source", "frame.db", sql);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder()); }
  void SetUp() override {
    m_app = TransferTestAppWithTexts();
    if (g_pDataSourceManager == nullptr) CreateTransferObjects();
    g_pDataSourceManager->Refresh();
    m_main = new CMainFrame;
    ASSERT_TRUE(m_main->LoadFrame(CMainFrame::IDR_MAINFRAME));
    m_main->resize(900, 700);
    m_main->show();
    m_template = new CMultiDocTemplate(502, RUNTIME_CLASS(CTransferDoc), RUNTIME_CLASS(CTransferFrame),
                                       RUNTIME_CLASS(CTransDefView));
    m_app->m_pDocTemplate = m_template;
    TakeMessages();
  }
  void TearDown() override {
    m_app->m_pDocTemplate = nullptr;
    delete m_template;
    delete m_main;
  }

  // A frame on a definition of that source text (new or as if stored),
  // its description built.
  CTransferFrame* OpenFrame(const char* sql, bool isNew = false) {
    auto* document = dynamic_cast<CTransferDoc*>(m_template->OpenDocumentFile("Items"));
    if (document == nullptr) return nullptr;
    document->SetDefinition(new CTransferDefinition);
    document->m_bNeverSaved = isNew ? TRUE : FALSE;
    if (!document->ConnectServer("Frame Source", TRUE, FALSE)) return nullptr;
    if (*sql != '\0') document->LoadSourceStatement(sql, FALSE);
    document->BuildDescription(FALSE);
    document->SetModifiedFlag(FALSE);
    return document->GetFrames().size() == 1 ? dynamic_cast<CTransferFrame*>(document->GetFrames()[0]) : nullptr;
  }

  static std::string& s_folder() {
    static std::string folder;
    return folder;
  }
  CTransferApp* m_app = nullptr;
  CMainFrame* m_main = nullptr;
  CMultiDocTemplate* m_template = nullptr;
};
