// The connections of a definition on the host stand-in and SQLite: what each
// server tells recorded in the definition, the change bits it raises, the
// server chosen in a dialog, and the target's names defaulted and quoted.
#include "CServerChoiceDlg.h"
#include "HostDocument.h"
#include "SqliteSource.h"
#include "TransferTestApp.h"

#include <KvlListCtrl.h>

namespace {

using Def = CTransferDefinition;

// Checks what connecting a document to a server leaves in its definition. ConnectSide and
// ConnectServer store the data source, user and server on the source or the target side, and the
// change bits depend on what the definition held before and on whether it was loading. The later
// tests go through the server dialog and then through the defaults and quoting of the target's
// names, which build on a connected document. The BOOL passed along picks the side, TRUE being the
// source.
class DocumentConnections : public HostDocument {};

TEST_F(DocumentConnections, EachServerIsRecordedWithWhatItTells) {
  // Written before the connection is made, as the user is read from it. The apostrophe has to
  // arrive unchanged in the definition.
  WriteDataSourceSetting("Quote Sqlite", "UID", "O'Hara");
  struct Case {
    const char* dsn;
    BOOL source;
    const char* user;
    const char* server;
    const char* ccsid;
    const char* currentLibrary;
    const char* libraryList;
    bool version403;
  } cases[] = {
      {"Transfer Source", FALSE, "ADMIN", "KVHOST", "37", "ADMIN", "", false},
      {"Transfer Source", TRUE, "ADMIN", "KVHOST", "", "", "DOCLIB KESTROVA KVDEMO", false},
      // SQLite's driver answers no code page and is known by its database.
      {"Quote Sqlite", FALSE, "O'Hara", s_sqlite.c_str(), "-1", "O'Hara", "", false},
  };
  for (const Case& c : cases) {
    // A new document for each case, so that nothing recorded by the previous connection can
    // satisfy the checks.
    m_doc = std::make_unique<CTransferDoc>();
    m_doc->SetDefinition(new CTransferDefinition);
    // Loading keeps the recorded values from counting as changes by the user; the check of
    // kUnsaved at the end of the loop relies on it.
    Definition().m_nDefFlags = Def::Loading;
    ASSERT_TRUE(ConnectSide(c.dsn, c.source)) << c.dsn;
    const Def& d = Definition();
    const char* side = c.source ? "SRC" : "TGT";
    EXPECT_EQ(std::string(d.Attribute(c.source ? "LOAD_SRC_DSN" : "LOAD_TGT_DSN")), c.dsn);
    EXPECT_EQ(std::string(c.source ? d.m_strSrcUid : d.m_strTgtUid), c.user) << c.dsn << side;
    EXPECT_EQ(std::string(c.source ? d.m_strSrcServer : d.m_strTgtServer), c.server) << c.dsn << side;
    // The sides record different things: the source its library list, the target its job's code
    // page, current library and version flag.
    if (c.source) {
      EXPECT_EQ(std::string(d.Attribute("SRC_USRLIBL")), c.libraryList) << c.dsn;
      EXPECT_EQ(m_doc->SourceDataSource() != nullptr, true);
    } else {
      EXPECT_EQ(std::string(d.m_strTgtJobCcsid), c.ccsid) << c.dsn;
      EXPECT_EQ(std::string(d.m_strTgtCurLib), c.currentLibrary) << c.dsn;
      EXPECT_EQ((d.m_nDefFlags & Def::Version403) != 0, c.version403) << c.dsn;
      EXPECT_NE(m_doc->TargetDataSource(), nullptr);
    }
    EXPECT_EQ(d.m_nDefFlags & Def::kUnsaved, 0) << c.dsn << side;
  }
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

TEST_F(DocumentConnections, AChangedServerOrUserRaisesItsBits) {
  // The first connection is made as if loading; the cases below then reconnect to the same server.
  Definition().m_nDefFlags = Def::Loading;
  ASSERT_TRUE(ConnectSide("Transfer Source", FALSE));
  struct Case {
    const char* what;
    const char* server;
    const char* user;
    int bits;
  } cases[] = {
      {"the same connection again", "KVHOST", "ADMIN", 0},
      {"another user", "KVHOST", "OTHER", Def::ControlChanged},
      {"another server", "ELSEWHERE", "ADMIN", Def::RecreateTarget | Def::ControlChanged},
  };
  for (const Case& c : cases) {
    // The old state is written in by hand and the connection then reports KVHOST and ADMIN again.
    // What differs from these is the change: another user raises one bit, another server also asks
    // for the target to be recreated.
    Definition().m_nDefFlags = 0;
    Definition().m_strTgtServer = c.server;
    Definition().m_strTgtUid = c.user;
    ASSERT_TRUE(ConnectSide("Transfer Source", FALSE));
    // Version403 describes the server and is no mark of a change, so it is masked out.
    EXPECT_EQ(Definition().m_nDefFlags & ~Def::Version403, c.bits) << c.what;
  }
}

TEST_F(DocumentConnections, AnUnknownDataSourceChangesNothing) {
  // Counted beforehand, so that an attribute left behind by the failed attempts would show.
  const int attributes = Definition().m_mapAttributes.GetCount();
  EXPECT_FALSE(m_doc->ConnectServer("No Such Source", FALSE, FALSE));
  EXPECT_FALSE(m_doc->ConnectServer("No Such Source", TRUE, FALSE));
  EXPECT_EQ(m_doc->TargetDataSource(), nullptr);
  EXPECT_EQ(m_doc->SourceDataSource(), nullptr);
  EXPECT_TRUE(Definition().m_strTgtServer.IsEmpty());
  EXPECT_EQ(Definition().m_mapAttributes.GetCount(), attributes);
  EXPECT_EQ(Definition().m_nFlags & CCatalogObject::AttributesChanged, 0);
}

TEST_F(DocumentConnections, AServerIsChosenInTheDialog) {
  struct Case {
    const char* what;
    const char* pick;  // null: cancelled
    BOOL connected;
  } cases[] = {{"cancelled", nullptr, FALSE}, {"the host", "Transfer Source", TRUE}};
  for (const Case& c : cases) {
    // Set up before ChooseServer, which runs the dialog modally. Windows other than the choice
    // dialog are passed on to DriverWindow.
    ModalAnswers answers([&](QWidget* window) {
      auto* dialog = dynamic_cast<CServerChoiceDlg*>(window);
      if (dialog == nullptr) return DriverWindow(window);
      if (c.pick == nullptr) return (void)dialog->OnCommand(IDCANCEL, 0);
      KvlListSelectItem(*dialog->List(), KvlListFindStr(*dialog->List(), c.pick, -1, FALSE));
      dialog->OnCommand(IDOK, 0);
      // If OK did not close the dialog it is cancelled, so that the test fails on its result
      // instead of waiting for ever.
      if (dialog->isVisible()) dialog->OnCommand(IDCANCEL, 0);
    });
    EXPECT_EQ(m_doc->ChooseServer(TRUE, FALSE, nullptr), c.connected) << c.what;
    EXPECT_EQ(TakeMessages(), std::vector<QString>{}) << c.what;
  }
  // The cancelled case ran first, so the attribute can only come from the second one.
  EXPECT_EQ(std::string(Definition().Attribute("LOAD_SRC_DSN")), "Transfer Source");
}

TEST_F(DocumentConnections, TheTargetTableDefaultsToTheCurrentLibraryAndTheFirstSourceTable) {
  Prepare("SELECT code, amount FROM orders");
  m_doc->DefaultTargetTable();
  // The owner is the current library reported by the target. The table keeps the lower case in
  // which the statement names it.
  EXPECT_EQ(Definition().m_strTgtOwner, CString("ADMIN"));
  EXPECT_EQ(Definition().m_strTgtTable, CString("orders"));
  // Filling in the defaults counts as a change of the target, so both bits are expected.
  EXPECT_EQ(Definition().m_nDefFlags & Def::kUnsaved, Def::RecreateTarget | Def::ControlChanged);
}

TEST_F(DocumentConnections, TargetNamesAreQuotedWhereTheTargetNeedsIt) {
  Prepare("SELECT code FROM orders");
  struct Case {
    // One name is tried as owner, table and column alike. A reserved word and a hyphen need
    // quotes, a quote inside is doubled, and *LIBL must stay bare.
    const char* name;
    const char* quoted;
  } cases[] = {{"ORDERS", "ORDERS"}, {"SELECT", "\"SELECT\""}, {"A-B", "\"A-B\""}, {"*LIBL", "*LIBL"},
               {"A\"B", "\"A\"\"B\""}};
  for (const Case& c : cases) {
    Definition().m_strTgtOwner = c.name;
    Definition().m_strTgtTable = c.name;
    CTargetColumnArray columns;
    CTargetColumn column;
    column.m_strName = c.name;
    columns.Add(column);
    // Replaces the whole array, so that each case has exactly one column, at index 0.
    Definition().m_colsTarget = columns;
    // Works in place on all three names, which is why they are set again for each case.
    m_doc->QuoteTargetIdentifiers();
    EXPECT_EQ(std::string(Definition().m_strTgtOwner), c.quoted) << c.name;
    EXPECT_EQ(std::string(Definition().m_strTgtTable), c.quoted) << c.name;
    EXPECT_EQ(std::string(Definition().m_colsTarget[0]->m_strName), c.quoted) << c.name;
  }
}

}  // namespace
