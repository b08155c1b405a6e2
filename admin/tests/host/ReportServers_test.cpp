// The report-server dialog on a host stand-in of version 6.8 through the
// suite's driver, in a program of its own: servers added, changed and removed
// from the explorer and read back, and a plain user's server refused by the
// host. With KV_PICTURE_DIR set, pictures of the dialog are saved there.
#include "HostConsole.h"
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <CTrbExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDatasourceListItem.h>
#include <KvlFolianServerList.h>
#include <KvlListCtrl.h>
#include <PelFolianServerDlg.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

std::vector<QString> g_boxes;

QString Text(unsigned id) { return KvResources::LoadString(id); }

void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

// The report servers the host lists, read back through a list of their own:
// "name | kind | host | port" each.
QStringList ReportServers(KvlDatasourceListItem* source) {
  KvlFolianServerList list;
  QStringList servers;
  KvlListItemArray* items = nullptr;
  if (!list.Query(source->GetDatasource()) || !list.GetListItems(items, list.GetDefaultFilter(), 0)) return servers;
  for (int i = 0; i < items->GetSize(); ++i) {
    QStringList fields{QString((*items)[i]->GetString())};
    for (int field = 1; field <= 3; ++field) {
      CString value;
      (*items)[i]->GetField(field, value);
      fields << QString(value);
    }
    servers << fields.join(" | ");
  }
  return servers;
}

// Answers Yes to the list's questions and records every box.
int AnswerYes(LPCTSTR text, UINT type, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

// The server's messages the catalog listed in its message dialog, which is closed.
QStringList g_errorLists;

// Runs open() and, once the report-server dialog shows, inside(dialog); a
// dialog still open after it is cancelled.
int WithServerDialog(const std::function<void()>& open, const std::function<void(PelFolianServerDlg*)>& inside) {
  int seen = 0;
  QTimer errors;
  QObject::connect(&errors, &QTimer::timeout, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    auto* list = dialog != nullptr ? dialog->findChild<QListWidget*>("16900") : nullptr;
    if (list == nullptr || !dialog->isVisible()) return;
    g_errorLists << dialog->findChild<QPlainTextEdit*>("16901")->toPlainText();
    dialog->reject();
  });
  errors.start(20);
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<PelFolianServerDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || dialog->property("seen").toBool()) return;
    dialog->setProperty("seen", true);
    ++seen;
    inside(dialog);
    if (dialog->isVisible()) dialog->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
  });
  timer.start(20);
  open();
  return seen;
}

void Type(PelFolianServerDlg* dialog, int id, const QString& text) {
  dialog->findChild<QLineEdit*>(QString::number(id))->setText(text);
}
QAbstractButton* Button(PelFolianServerDlg* dialog, int id) {
  return dialog->findChild<QAbstractButton*>(QString::number(id));
}

// Answers every sign-on the driver asks for, and its collection choice, with
// OK; the report-server dialog and the server's message lists are left alone.
class EverySignOn {
public:
  EverySignOn(const char* name, const char* password) {
    QObject::connect(&m_timer, &QTimer::timeout, [name, password] {
      for (QWidget* dialog : QApplication::topLevelWidgets()) {
        auto* ok = dialog->findChild<QPushButton*>("1");
        if (!dialog->isVisible() || ok == nullptr || dialog->property("answered").toBool() ||
            dynamic_cast<PelFolianServerDlg*>(dialog) != nullptr || dialog->findChild<QListWidget*>("16900") != nullptr)
          continue;
        dialog->setProperty("answered", true);
        if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
          user->setText(name);
          dialog->findChild<QLineEdit*>("1012")->setText(password);
        }
        ok->click();
        return;
      }
    });
    m_timer.start(20);
  }

private:
  QTimer m_timer;
};


class HostReportServers : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(
        KV_SOURCE_DIR, "/tmp/kvadmin-servers", "Kestrova Host Demo",
        {"--demo-catalog", "--user", "DEMO:DEMO1", "--special-authority", "DEMO:*ALLOBJ *SECADM", "--user",
         "PLAIN:PLAIN1", "--host-version", "6.8"});
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    m_app = HostConsoleApp("KVADMIN_host_servers_tests", s_host->folder());
    KvSetMessageBoxHandler(&AnswerYes);
    g_boxes.clear();
  }
  void TearDown() override {
    if (m_app != nullptr) m_app->ExitInstance();
    KvTranslation::SetResourceHandle("A");
  }
  // Starts the console and opens its source as the user.
  void Start(const char* user) {
    m_user = user;
    ASSERT_TRUE(m_app->InitInstance());
    m_explorer = dynamic_cast<CTrbExplorerFrame*>(MainFrame()->ActiveChildFrame());
    ASSERT_NE(nullptr, m_explorer);
    Children(Source());
  }
  CTrbMainFrame* MainFrame() { return static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame); }
  QModelIndex Child(const QModelIndex& parent, const QString& text) { return HostChild(m_explorer, parent, text); }
  void Children(const QModelIndex& parent) {
    auto* model = m_explorer->TreeView()->Model();
    if (model->canFetchMore(parent)) model->fetchMore(parent);
  }
  QModelIndex Source() { return HostSource(m_explorer, m_user); }
  QModelIndex Open(const QModelIndex& node) { return HostOpen(m_explorer, node); }
  QStringList DetailTexts() { return HostDetailTexts(m_explorer); }

  static kvtest::HostDataSource* s_host;
  CTrbConsoleApp* m_app = nullptr;
  CTrbExplorerFrame* m_explorer = nullptr;
  QString m_user;
};

kvtest::HostDataSource* HostReportServers::s_host = nullptr;

TEST_F(HostReportServers, AreAddedChangedAndRemovedThroughTheDialog) {
  EverySignOn signOns("DEMO", "DEMO1");
  Start("DEMO");
  auto* source = dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(Source()));
  ASSERT_NE(nullptr, source);
  const QStringList before = ReportServers(source);
  Open(Child(Source(), "Report Servers"));
  auto* main = MainFrame();
  EXPECT_TRUE(main->IsCommandEnabled(18003));
  EXPECT_FALSE(main->IsCommandEnabled(18004));

  // Adding: nothing to save until name and host are filled; a port is a whole number or *DEFAULT.
  // The catalog keeps 40 characters of a name; a host may hold control characters.
  const QString name = "O'Neil \"Night\" <b>reports</b> " + QString(10, 'x');
  const QString host = "host'); DELETE FROM OBATR; --\t" + QString(40, 'h');
  int shown = WithServerDialog([&] { m_explorer->OnObjectCommand(18003); }, [&](PelFolianServerDlg* dialog) {
    SavePicture(dialog, "report-server-add.png");
    EXPECT_EQ(Text(15928), dialog->windowTitle());
    EXPECT_EQ("*DEFAULT", dialog->findChild<QLineEdit*>("3655")->text());
    EXPECT_TRUE(Button(dialog, 3648)->isChecked());
    EXPECT_FALSE(Button(dialog, 3650)->isEnabled());
    EXPECT_FALSE(Button(dialog, 3522)->isEnabled());
    Type(dialog, 3653, "   ");
    Type(dialog, 3654, "night");
    EXPECT_FALSE(Button(dialog, 3522)->isEnabled()) << "a blank name";
    Type(dialog, 3653, "  " + name + "  ");
    Type(dialog, 3654, host);
    EXPECT_TRUE(Button(dialog, 3522)->isEnabled());
    // Scheduled picks the pooled kind when neither of its kinds is chosen.
    Button(dialog, 3649)->click();
    EXPECT_TRUE(Button(dialog, 3650)->isChecked());
    EXPECT_TRUE(Button(dialog, 3650)->isEnabled());
    for (const char* port : {"80a", "12345678901234567890"}) {
      Type(dialog, 3655, port);
      g_boxes.clear();
      Button(dialog, 3522)->click();
      EXPECT_EQ(std::vector<QString>{Text(15932)}, g_boxes) << port;
      EXPECT_TRUE(dialog->isVisible()) << port;
    }
    EXPECT_EQ(before, ReportServers(source)) << "a refused port writes nothing";
    Type(dialog, 3655, "*DEFAULT");
    // A name longer than the catalog's is refused by the host; the dialog keeps it.
    Type(dialog, 3653, name + "y");
    g_boxes.clear();
    g_errorLists.clear();
    Button(dialog, 3522)->click();
    EXPECT_EQ(std::vector<QString>{Text(15933)}, g_boxes);
    EXPECT_EQ(1, g_errorLists.size());
    EXPECT_EQ(name + "y", dialog->findChild<QLineEdit*>("3653")->text());
    EXPECT_EQ(before, ReportServers(source));
    Type(dialog, 3653, "  " + name + "  ");
    g_boxes.clear();
    Button(dialog, 3522)->click();
    EXPECT_EQ(std::vector<QString>{Text(15005)}, g_boxes) << g_errorLists.join("\n").toStdString();
    EXPECT_FALSE(dialog->isVisible());
  });
  EXPECT_EQ(1, shown) << QStringList(g_boxes.begin(), g_boxes.end()).join("\n").toStdString();
  const QString added = name + " | Scheduled - Pooled | " + host + " | *DEFAULT";
  EXPECT_TRUE(ReportServers(source).contains(added)) << ReportServers(source).join("\n").toStdString();
  EXPECT_TRUE(DetailTexts().contains(name)) << "the list is read again";

  // Changing: the opening values show and save nothing until one differs.
  auto* list = m_explorer->DetailList();
  const auto selectServer = [&] {
    list->selectionModel()->clearSelection();
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (QString(list->GetListItem(row)->GetString()) == name) KvlListSelectItem(*list, row);
    m_explorer->SetDetailViewActive(true);
  };
  selectServer();
  ASSERT_TRUE(main->IsCommandEnabled(18004));
  shown = WithServerDialog([&] { m_explorer->OnObjectCommand(18004); }, [&](PelFolianServerDlg* dialog) {
    SavePicture(dialog, "report-server-change.png");
    EXPECT_EQ(Text(15929), dialog->windowTitle());
    EXPECT_EQ(name, dialog->findChild<QLineEdit*>("3653")->text());
    EXPECT_EQ(host, dialog->findChild<QLineEdit*>("3654")->text());
    EXPECT_EQ("*DEFAULT", dialog->findChild<QLineEdit*>("3655")->text());
    EXPECT_TRUE(Button(dialog, 3649)->isChecked() && Button(dialog, 3650)->isChecked());
    EXPECT_FALSE(Button(dialog, 3522)->isEnabled());
    Button(dialog, 3652)->click();
    EXPECT_TRUE(Button(dialog, 3522)->isEnabled()) << "only the kind changed";
    EXPECT_FALSE(Button(dialog, 3650)->isEnabled());
    Type(dialog, 3655, " 8471 ");
    g_boxes.clear();
    Button(dialog, 3522)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Text(15005), g_boxes.empty() ? QString() : g_boxes.back());
  });
  EXPECT_EQ(1, shown);
  EXPECT_TRUE(ReportServers(source).contains(name + " | Dynamic | " + host + " | 8471"))
      << ReportServers(source).join("\n").toStdString();

  // Removing asks first, then the list is read again without it.
  selectServer();
  ASSERT_TRUE(main->IsCommandEnabled(18005));
  m_explorer->OnObjectCommand(18005);
  EXPECT_EQ(before, ReportServers(source));
  EXPECT_FALSE(DetailTexts().contains(name));
  EXPECT_FALSE(m_explorer->IsBusy());
}

TEST_F(HostReportServers, OfAPlainUserAreRefusedByTheHostAndNothingIsWritten) {
  EverySignOn signOns("PLAIN", "PLAIN1");
  Start("PLAIN");
  auto* source = dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(Source()));
  ASSERT_NE(nullptr, source);
  const QStringList before = ReportServers(source);
  KvlFolianServerList servers;
  ASSERT_TRUE(servers.Query(source->GetDatasource()));
  PelFolianServerDlg dialog(servers, m_explorer);
  const int shown = WithServerDialog([&] { dialog.DoModal(); }, [&](PelFolianServerDlg* open) {
    Type(open, 3653, "Mine");
    Type(open, 3654, "mine.example");
    g_boxes.clear();
    g_errorLists.clear();
    Button(open, 3522)->click();
    EXPECT_EQ(std::vector<QString>{Text(15933)}, g_boxes);
    ASSERT_EQ(1, g_errorLists.size());
    EXPECT_TRUE(g_errorLists[0].contains("Not authorized to object OBINST")) << g_errorLists[0].toStdString();
    EXPECT_TRUE(open->isVisible()) << "a refused add keeps the dialog open";
    EXPECT_EQ("Mine", open->findChild<QLineEdit*>("3653")->text());
  });
  EXPECT_EQ(1, shown);
  EXPECT_EQ(before, ReportServers(source));
}


}  // namespace
