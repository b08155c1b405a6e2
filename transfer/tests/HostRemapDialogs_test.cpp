// The remapping windows over the stand-in's definitions, driven offscreen:
// the four kinds of reference, Change Object Reference with the catalog of
// the stand-in and of SQLite, and Manage Connections with its change.
#include "CChangeConnectionDlg.h"
#include "CChangeObjectRefDlg.h"
#include "CManageConnectionsDlg.h"
#include "CManageObjectRefsDlg.h"
#include "HostRemap.h"

#include <KvlListCtrl.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Drives the remapping windows over the fixture's definitions and checks list rows, button states,
// messages and, after OK, the control tables. RowTexts turns a row into its reference, a bar and
// the new value, which is empty while nothing has changed. The Change command opens a second modal
// window inside the first, so the callback for it is registered before the command is sent. A
// change stays in the outer dialog until its OK writes it.
QStringList RowTexts(const KvlListCtrl& list) {
  QStringList rows;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    CString modified;
    list.GetListItem(row)->GetField(1, modified);
    rows << QString(list.GetListItem(row)->GetString()) + "|" + QString(modified);
  }
  return rows;
}

// The button is found by its id and used at once, so the id must belong to the window.
bool Enabled(const QWidget& window, int id) { return window.findChild<QPushButton*>(QString::number(id))->isEnabled(); }

class HostRemapDialogs : public HostRemap {
protected:
  void SetUp() override {
    HostRemap::SetUp();
    if (IsSkipped()) return;
    Connect();
  }
  // Opens the list's drop-down and closes it again.
  static QStringList DroppedDown(CChangeObjectRefDlg& dialog, int id) {
    QComboBox* combo = dialog.Combo(id);
    // Opening the list makes the dialog read the server's catalog, so the entries are taken only
    // afterwards.
    combo->showPopup();
    combo->hidePopup();
    return Entries(*combo);
  }
};

TEST_F(HostRemapDialogs, EachKindOfReferenceListsItsReferencesUnderItsCaption) {
  // A row's text is database, library and table joined by blanks. With no database and no table
  // this gives " KVDEMO ", and with no library either just two blanks.
  const struct {
    BOOL isTable, isSource;
    const char* caption;
    QStringList rows;
    const char* picture;
  } cases[] = {
      {FALSE, TRUE, "Source Library Reference", {" KVDEMO |", " \"KVDEMO\" |", "  |"}, "manage_source_libraries"},
      {TRUE, TRUE, "Source Table Reference",
       {" KVDEMO CUSTOMERS|", " KVDEMO ORDERS|", " \"KVDEMO\" \"ORDERS\"|", "  ITEMS|"}, "manage_source_tables"},
      {FALSE, FALSE, "Target Library Reference", {" KVDEMO |", " kvdemo |"}, "manage_target_libraries"},
      {TRUE, FALSE, "Target Table Reference",
       {" KVDEMO SALESCOPY|", " kvdemo ORDERCOPY|", " KVDEMO ITEMCOPY|", " KVDEMO BROKEN|"}, "manage_target_tables"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    CManageObjectRefsDlg dialog(m_connection, c.isTable, c.isSource, FALSE, nullptr);
    // The broken statement of 63 adds no source row, but its target is listed, since targets are
    // stored in columns and need no parsing.
    dialog.m_definitionIds = {60, 61, 62, 63};
    WhenModal([&](QWidget* window) {
      EXPECT_EQ(window->windowTitle(), c.caption);
      EXPECT_EQ(RowTexts(*dialog.List()), c.rows);
      EXPECT_FALSE(Enabled(*window, CManageObjectRefsDlg::IDC_CHANGE));
      KvlListSelectItem(*dialog.List(), 1);
      // Reset is enabled by the selection alone, though the row has no change to take back.
      EXPECT_TRUE(Enabled(*window, CManageObjectRefsDlg::IDC_RESET));
      SaveWindowPicture(window, c.picture);
      dialog.OnCommand(IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  // The statement of 63 that does not parse brings no message as long as nothing is applied.
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

TEST_F(HostRemapDialogs, AChangedTableIsShownResetAndWrittenOnOk) {
  const std::vector<std::string> before = Statements();
  CManageObjectRefsDlg dialog(m_connection, TRUE, TRUE, FALSE, nullptr);
  dialog.m_definitionIds = {60};
  WhenModal([&](QWidget* window) {
    KvlListSelectItem(*dialog.List(), 1);  // KVDEMO ORDERS
    // Registered before the command below, because IDC_CHANGE runs the inner dialog to its end
    // before OnCommand returns.
    WhenModal(window, [](QWidget* change) {
      auto* ref = dynamic_cast<CChangeObjectRefDlg*>(change);
      ASSERT_NE(ref, nullptr);
      EXPECT_EQ(ref->windowTitle(), "Change Source Table");
      EXPECT_EQ(ref->Combo(CChangeObjectRefDlg::IDC_LIBRARY)->currentText(), "KVDEMO");
      EXPECT_EQ(ref->Combo(CChangeObjectRefDlg::IDC_TABLE)->currentText(), "ORDERS");
      ref->Combo(CChangeObjectRefDlg::IDC_TABLE)->setEditText("orders_copy");
      ref->OnCommand(IDOK, 0);
    });
    dialog.OnCommand(CManageObjectRefsDlg::IDC_CHANGE, 0);
    // Typed in lower case and without quotes, the name is taken in upper case.
    EXPECT_EQ(RowTexts(*dialog.List())[1], " KVDEMO ORDERS| KVDEMO ORDERS_COPY");
    dialog.OnCommand(CManageObjectRefsDlg::IDC_RESET, 0);
    EXPECT_EQ(RowTexts(*dialog.List())[1], " KVDEMO ORDERS|");
    EXPECT_EQ(Statements(), before);  // nothing is written before OK
    // Reset threw the first change away, so it is made a second time for OK to write.
    WhenModal(window, [](QWidget* change) {
      dynamic_cast<CChangeObjectRefDlg*>(change)->Combo(CChangeObjectRefDlg::IDC_TABLE)->setEditText("orders_copy");
      dynamic_cast<CChangeObjectRefDlg*>(change)->OnCommand(IDOK, 0);
    });
    dialog.OnCommand(CManageObjectRefsDlg::IDC_CHANGE, 0);
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  const std::vector<std::string> after = Statements();
  EXPECT_EQ(after[0],
            "60|1|SELECT C.NAME, O.QTY FROM KVDEMO.CUSTOMERS C JOIN KVDEMO.ORDERS_COPY O ON C.CUSTNO = O.CUSTNO");
  // Both statements of 60 name ORDERS, so the comparison of untouched rows starts at index 2, the
  // first statement of 61.
  EXPECT_EQ(std::vector<std::string>(after.begin() + 2, after.end()),
            std::vector<std::string>(before.begin() + 2, before.end()));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

TEST_F(HostRemapDialogs, ChangeObjectReferenceOffersTheServersCatalogAndTakesOnlyOneNameEach) {
  CChangeObjectRefDlg dialog(FALSE, TRUE, nullptr);
  dialog.m_strServer = "KVHOST";
  // Only the beginning of a name: opening the library list completes it to the first match,
  // KVDEMO.
  dialog.m_strLibrary = "kvd";
  WhenModal([&](QWidget* window) {
    auto* databaseLabel = window->findChild<QLabel*>("1280");
    EXPECT_FALSE(databaseLabel->isVisible());
    EXPECT_EQ(window->findChild<QLabel*>("1281")->text(), "&Library:");
    const QStringList libraries = DroppedDown(dialog, CChangeObjectRefDlg::IDC_LIBRARY);
    EXPECT_EQ(libraries, (QStringList{"KESTROVA", "KVDEMO"}));
    EXPECT_EQ(dialog.Combo(CChangeObjectRefDlg::IDC_LIBRARY)->currentText(), "KVDEMO");  // the first "kvd..."
    EXPECT_TRUE(DroppedDown(dialog, CChangeObjectRefDlg::IDC_TABLE).contains("CUSTOMERS"));
    SaveWindowPicture(window, "change_object_reference");
    // Three ways to fail: characters a plain name cannot hold, a blank, and a quote inside a
    // quoted name that is not doubled. Each OK adds a message and leaves the dialog open for the
    // next try.
    for (const char* name : {"X'; DROP TABLE STMTDEF --", "a b", "\"A\"B\""}) {
      dialog.Combo(CChangeObjectRefDlg::IDC_TABLE)->setEditText(name);
      dialog.OnCommand(IDOK, 0);
      EXPECT_TRUE(dialog.isVisible()) << name;
    }
    // Only plain letters, so it is the length of 129 that is refused, with the same message.
    dialog.Combo(CChangeObjectRefDlg::IDC_TABLE)->setEditText(QString(129, 'T'));
    dialog.OnCommand(IDOK, 0);
    EXPECT_TRUE(dialog.isVisible());
    // A doubled quote inside quotes stands for one quote character, so this is a single name, and
    // it is kept as typed.
    dialog.Combo(CChangeObjectRefDlg::IDC_TABLE)->setEditText("\"A\"\"B\"");
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strTable, CString("\"A\"\"B\""));
  EXPECT_EQ(TakeMessages(), (std::vector<QString>{"The identifier X'; DROP TABLE STMTDEF -- has invalid characters.",
                                                  "The identifier a b has invalid characters.",
                                                  "The identifier \"A\"B\" has invalid characters.",
                                                  "The identifier " + QString(129, 'T') + " has invalid characters."}));
}

TEST_F(HostRemapDialogs, OnSqliteTheLabelsTakeTheDriversTermsAndAnUnknownServerCancels) {
  CChangeObjectRefDlg dialog(TRUE, TRUE, nullptr);
  dialog.m_strServer = "SQLITESRV";
  WhenModal([&](QWidget* window) {
    SaveWindowPicture(window, "change_object_reference_sqlite");
    EXPECT_FALSE(window->findChild<QLabel*>("1280")->isVisible());  // SQLite has no catalogs
    EXPECT_EQ(window->findChild<QLabel*>("1281")->text(), "&Library:");  // nor a word for owners
    EXPECT_EQ(window->findChild<QLabel*>("1246")->text(), "Table:");
    EXPECT_TRUE(DroppedDown(dialog, CChangeObjectRefDlg::IDC_TABLE).contains("items"));
    dialog.OnCommand(IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});

  CChangeObjectRefDlg unknown(TRUE, TRUE, nullptr);
  unknown.m_strServer = "NOSUCH";
  // No cancel is sent: when the server cannot be reached, the dialog ends by itself with IDCANCEL
  // after showing the same message twice.
  WhenModal([&](QWidget*) { unknown.Combo(CChangeObjectRefDlg::IDC_LIBRARY)->showPopup(); });
  EXPECT_EQ(unknown.DoModal(), IDCANCEL);
  EXPECT_EQ(TakeMessages(), (std::vector<QString>{"A connection could not be made to the selected Server",
                                                  "A connection could not be made to the selected Server"}));
}

TEST_F(HostRemapDialogs, APasswordThatCannotBeStoredReopensTheChangeAndOkWritesTheRest) {
  CManageConnectionsDlg dialog(m_connection, TRUE, FALSE, FALSE, nullptr);
  dialog.m_definitionIds = {60, 61, 62, 63};
  int opened = 0;
  WhenModal([&](QWidget* window) {
    EXPECT_EQ(window->windowTitle(), "Source Connection");
    // 62 has no stored server name, so SQLITESRV comes from its mapping. 60, 61 and 63 share
    // KVHOST and ADMIN and make one row, although their stored passwords differ.
    EXPECT_EQ(RowTexts(*dialog.List()), (QStringList{" SQLITESRV (LITE)|", " KVHOST (ADMIN)|"}));
    EXPECT_FALSE(Enabled(*window, CManageConnectionsDlg::IDC_CHANGE));
    KvlListSelectItem(*dialog.List(), 1);
    SaveWindowPicture(window, "manage_connections");
    // A std::function, because the callback registers itself again for the second opening and
    // needs a name to do so.
    std::function<void(QWidget*)> answer = [&](QWidget* change) {
      auto* connection = dynamic_cast<CChangeConnectionDlg*>(change);
      ASSERT_NE(connection, nullptr);
      ++opened;
      if (opened == 2) {  // again, with what was typed
        EXPECT_EQ(change->findChild<QLineEdit*>("1037")->text(), "ab-1");
        EXPECT_EQ(change->findChild<QLineEdit*>("1034")->text(), "lite");
      }
      // The server is looked up by its text, so the test does not depend on its position in the
      // list.
      change->findChild<QListWidget*>("1009")->setCurrentRow(
          change->findChild<QListWidget*>("1009")->row(change->findChild<QListWidget*>("1009")->findItems(
              "SQLITESRV", Qt::MatchExactly).value(0)));
      change->findChild<QLineEdit*>("1034")->setText("lite");
      change->findChild<QLineEdit*>("1037")->setText(opened == 1 ? "ab-1" : "newpw2");
      // This must come before OK: the refused password opens the dialog again before the Change
      // command returns, and that second window needs its answer ready.
      if (opened == 1) WhenModal(window, answer);
      connection->OnCommand(IDOK, 0);
    };
    WhenModal(window, answer);
    dialog.OnCommand(CManageConnectionsDlg::IDC_CHANGE, 0);
    EXPECT_EQ(RowTexts(*dialog.List())[1], " KVHOST (ADMIN)| SQLITESRV (LITE)");
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(opened, 2);
  // Choosing the mapped server leaves SRC_SERVER without a name: 60, 61 and 63 now look like 62,
  // which was so from the start. The typed lite is stored as LITE.
  EXPECT_EQ(HostRows("SELECT OBJECTID, SRC_UID FROM KESTROVA.DEFCTRL WHERE SRC_SERVER IS NULL OR SRC_SERVER = ''"
                     " ORDER BY 1"),
            (std::vector<std::string>{"60|LITE", "61|LITE", "62|LITE", "63|LITE"}));
  const std::vector<QString> messages = TakeMessages();
  // The only message is the refusal of the first password; the second is accepted, and the broken
  // statement of 63 does not matter when only connections change.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith("The value specified for the password is invalid."));
}

}  // namespace
