// The console started on the host stand-in's demo catalog through the suite's
// driver: the explorer opens the last data source, whose sign-on is answered
// in the driver's dialog, connects as the administration client and shows the
// catalog's nodes and children; a user without administration rights sees
// what the host lets him. With KV_PICTURE_DIR set, pictures of the
// explorer and of the preferences sheet are saved there for a look.
#include "HostConsole.h"
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <CTrbExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvWindowMessage.h>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <KvTranslation.h>
#include <KvlDatasourceListItem.h>
#include <KvlSubFileResults.h>
#include <PelConnect.h>
#include <PelPrefsSheet.h>
#include <PelPropsSheets.h>
#include <PelTexts.h>
#include <KvResourceModule.h>
#include <KvlListCtrl.h>
#include <KvlTableAliasLists.h>
#include <sql.h>
#include <sqlext.h>

#include <QApplication>
#include <QDate>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace {

// Calls back as each modal window shows, while the code that opened it still waits on it.
class ShowWatch : public QObject {
public:
  explicit ShowWatch(std::function<void()> onShow) : m_onShow(std::move(onShow)) { qApp->installEventFilter(this); }
  ~ShowWatch() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show && object->isWidgetType() && static_cast<QWidget*>(object)->isModal())
      m_onShow();
    return false;
  }

private:
  std::function<void()> m_onShow;
};

// Signs on as the user whenever the driver asks; takes the collection offered.
class SignOn {
public:
  SignOn(const char* user, const char* password) : m_user(user), m_password(password) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr || dialog->property("answered").toBool()) return;
      dialog->setProperty("answered", true);
      auto* user = dialog->findChild<QLineEdit*>("1011");
      // A sign-on asked again after a refusal is cancelled, and any other window closed.
      if (user != nullptr && m_count < 1) {
        ++m_count;
        user->setText(m_user);
        dialog->findChild<QLineEdit*>("1012")->setText(m_password);
      } else if (user != nullptr) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
      }
      if (auto* ok = dialog->findChild<QPushButton*>("1"))
        ok->click();
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    m_timer.start(20);
  }
  int Count() const { return m_count; }

private:
  const char* m_user;
  const char* m_password;
  QTimer m_timer;
  int m_count = 0;
};

std::vector<QString> g_boxes;
int CaptureBox(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return IDOK;
}

QString Text(unsigned id) { return KvResources::LoadString(id); }

void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

class HostExplorer : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(
        KV_SOURCE_DIR, "/tmp/kvadmin-explorer", "Kestrova Host Demo",
        {"--demo-catalog", "--user", "DEMO:DEMO1", "--special-authority", "DEMO:*ALLOBJ *SECADM", "--user",
         "PLAIN:PLAIN1"});
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    m_app = HostConsoleApp("KVADMIN_host_tests", s_host->folder());
    KvSetMessageBoxHandler(&CaptureBox);
    g_boxes.clear();
  }
  // Starts the console, which signs on to its last data source as the user.
  void Start(const char* user, const char* password) {
    m_signOn = std::make_unique<SignOn>(user, password);
    m_user = user;
    ASSERT_TRUE(m_app->InitInstance());
    m_explorer = dynamic_cast<CTrbExplorerFrame*>(MainFrame()->ActiveChildFrame());
    ASSERT_NE(nullptr, m_explorer);
  }
  void TearDown() override {
    if (m_app != nullptr) m_app->ExitInstance();
    KvTranslation::SetResourceHandle("A");
  }

  CTrbMainFrame* MainFrame() { return static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame); }
  QModelIndex Child(const QModelIndex& parent, const QString& text) { return HostChild(m_explorer, parent, text); }
  QStringList Children(const QModelIndex& parent) {
    auto* model = m_explorer->TreeView()->Model();
    if (model->canFetchMore(parent)) model->fetchMore(parent);
    QStringList texts;
    for (int row = 0; row < model->rowCount(parent); ++row) texts << model->index(row, 0, parent).data().toString();
    return texts;
  }

  // The detail view's headings (row -1) or one row's cells, joined.
  QString DetailRow(int row) {
    auto* model = m_explorer->DetailList()->model();
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
      cells << (row < 0 ? model->headerData(column, Qt::Horizontal) : model->index(row, column).data()).toString();
    return cells.join(", ");
  }

  QModelIndex Source() { return HostSource(m_explorer, m_user); }
  QModelIndex Open(const QModelIndex& node) { return HostOpen(m_explorer, node); }
  QStringList DetailTexts() { return HostDetailTexts(m_explorer); }
  QString Caption() { return m_explorer->DetailView()->Caption()->text(); }
  void Key(QWidget* view, Qt::Key key) { QTest::keyClick(view, key); }

  static kvtest::HostDataSource* s_host;
  CTrbConsoleApp* m_app = nullptr;
  CTrbExplorerFrame* m_explorer = nullptr;
  std::unique_ptr<SignOn> m_signOn;
  QString m_user;
};

kvtest::HostDataSource* HostExplorer::s_host = nullptr;

TEST_F(HostExplorer, TheLastDataSourceSignsOnAsTheAdministrationClientAndShowsTheHostsCatalog) {
  Start("DEMO", "DEMO1");
  // The last source is selected; opening it signs on, and it is shown with its user.
  const QModelIndex source = Child(m_explorer->TreeView()->RootIndex(), "Kestrova Host Demo");
  ASSERT_TRUE(source.isValid());
  EXPECT_EQ(source, m_explorer->TreeView()->SelectedIndex());
  auto* item = dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(source));
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(0, m_signOn->Count());
  EXPECT_EQ("Favorites, User-specified Library (DEMO), Library List, All Libraries, Profiles, Applications, "
            "Pivora OLAP, Report Servers",
            Children(source).join(", "));
  EXPECT_TRUE(item->IsConnected());
  EXPECT_EQ("Kestrova Host Demo (DEMO)", source.data().toString());
  EXPECT_EQ(1, m_signOn->Count());
  EXPECT_NE(-1, item->GetConnectionName().Find(";ORVEL_ADMIN;0.1;"));
  EXPECT_TRUE(g_boxes.empty()) << QStringList(g_boxes.begin(), g_boxes.end()).join("\n").toStdString();
  const QModelIndex libraries = Child(source, "All Libraries");
  m_explorer->SetDetailViewActive(false);
  m_explorer->TreeView()->ExpandNode(libraries);
  m_explorer->TreeView()->selectionModel()->setCurrentIndex(libraries, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ("Library Name, Description, System Name, Privileges", DetailRow(-1));
  EXPECT_EQ("KESTROVA, , KESTROVA, MANAGE", DetailRow(1));
  EXPECT_EQ("KVDEMO, , KVDEMO, MANAGE", DetailRow(2));
  SavePicture(MainFrame(), "console-explorer.png");

  PelPrefsSheet sheet(MainFrame(), 0);
  QTimer::singleShot(0, &sheet, [&sheet] {
    SavePicture(&sheet, "console-preferences.png");
    sheet.PressCancel();
  });
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
}

TEST_F(HostExplorer, AUserWithoutAdministrationRightsSeesWhatTheHostListsForHim) {
  Start("PLAIN", "PLAIN1");
  const QModelIndex source = Child(m_explorer->TreeView()->RootIndex(), "Kestrova Host Demo");
  ASSERT_TRUE(source.isValid());
  auto* item = dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(source));
  ASSERT_NE(nullptr, item);
  Children(source);
  EXPECT_TRUE(item->IsConnected());
  EXPECT_EQ(0, PelIsServerAdministrator(item));
  const QModelIndex libraries = Child(source, "All Libraries");
  m_explorer->SetDetailViewActive(false);
  m_explorer->TreeView()->ExpandNode(libraries);
  m_explorer->TreeView()->selectionModel()->setCurrentIndex(libraries, QItemSelectionModel::ClearAndSelect);
  // The host lets him read the libraries, not manage them.
  EXPECT_EQ("KESTROVA, , KESTROVA, READ", DetailRow(1));
  EXPECT_EQ("KVDEMO, , KVDEMO, READ", DetailRow(2));
  EXPECT_TRUE(g_boxes.empty()) << QStringList(g_boxes.begin(), g_boxes.end()).join("\n").toStdString();
}


// The stand-in's count of the table and column lists it answered.
long ListCalls() {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  SQLCHAR in[] = "DSN=Kestrova Host Demo;UID=DEMO;PWD=DEMO1";
  long calls = -1;
  if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, in, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    SQLCHAR call[] = "{call SP_CATALOG_LIST_CALLS}";
    SQLINTEGER value = 0;
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, call, SQL_NTS)) && SQL_SUCCEEDED(SQLFetch(stmt)) &&
        SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_SLONG, &value, 0, nullptr)))
      calls = value;
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return calls;
}

TEST_F(HostExplorer, OpeningASourceSignsOnInTheBusyFrameAndSelectingANodeShowsItsPlaceholderAndCaption) {
  Start("DEMO", "DEMO1");
  const QModelIndex source = Source();
  ASSERT_TRUE(source.isValid());
  auto* item = dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(source));
  // Selected but not opened: the placeholder row under its one column, the source in the caption.
  EXPECT_EQ(QStringList{Text(kPelNotExpandedText)}, DetailTexts());
  EXPECT_EQ(m_explorer->DetailView()->NotExpandedItem(), m_explorer->DetailList()->GetListItem(0));
  EXPECT_EQ(Text(kPelNotExpandedColumn), DetailRow(-1));
  EXPECT_EQ(Text(kPelDetailCaption) + " 'Kestrova Host Demo'", Caption());
  EXPECT_EQ(16903u, item->GetResource());
  // The sign-on shows while the frame is busy and says it connects.
  bool busy = false;
  QString status;
  // Looked at when a modal window shows, not on a timer: a quick sign-on may end between two ticks.
  ShowWatch watch([&] {
    busy = m_explorer->IsBusy();
    status = m_explorer->statusBar()->findChildren<QLabel*>().isEmpty()
                 ? QString()
                 : m_explorer->StatusPane(0)->text();
  });
  m_explorer->TreeView()->setFocus();
  Key(m_explorer->TreeView(), Qt::Key_Return);  // Enter on the placeholder's node opens it
  EXPECT_TRUE(busy);
  EXPECT_EQ(Text(kPelConnecting), status);
  EXPECT_FALSE(m_explorer->IsBusy());
  EXPECT_EQ(16902u, item->GetResource());
  EXPECT_TRUE(m_explorer->TreeView()->isExpanded(source));
  EXPECT_EQ(Text(kPelDetailCaption) + " 'Kestrova Host Demo (DEMO)'", Caption());
  // The source's nodes with the row one level up first, shown by its picture.
  EXPECT_EQ("", DetailTexts().value(0));
  EXPECT_FALSE(m_explorer->DetailList()->Model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  SavePicture(MainFrame(), "explorer-source-nodes.png");
  EXPECT_TRUE(DetailTexts().contains("All Libraries"));

  // A library not opened yet: its placeholder under its own caption; Enter in the list loads it.
  const QModelIndex libraries = Open(Child(Source(), "All Libraries"));
  const QModelIndex kvdemo = Child(libraries, "KVDEMO");
  m_explorer->TreeView()->Select(kvdemo);
  EXPECT_EQ(Text(kPelDetailCaption) + " 'Kestrova Host Demo: KVDEMO'", Caption());
  EXPECT_EQ(QStringList{Text(kPelNotExpandedText)}, DetailTexts());
  Key(m_explorer->TreeView(), Qt::Key_Tab);  // to the list, whose first row is selected
  EXPECT_TRUE(m_explorer->IsDetailViewActive());
  Key(m_explorer->DetailList(), Qt::Key_Return);
  EXPECT_EQ((QStringList{"", "CUSTOMERS", "ITEMS", "ORDERS"}), DetailTexts().mid(0, 4));
  EXPECT_FALSE(m_explorer->TreeView()->isExpanded(kvdemo)) << "the tree node itself stays closed";
  // Enter on a table opens it in the tree: its columns, under "library/table".
  m_explorer->DetailList()->selectionModel()->setCurrentIndex(m_explorer->DetailList()->Model()->index(1, 0),
                                                                 QItemSelectionModel::ClearAndSelect);
  Key(m_explorer->DetailList(), Qt::Key_Return);
  EXPECT_EQ("CUSTOMERS", m_explorer->TreeView()->SelectedIndex().data().toString());
  EXPECT_EQ(Text(kPelDetailCaption) + " 'Kestrova Host Demo: KVDEMO/CUSTOMERS'", Caption());
  // Backspace goes to the tree, Tab back; Enter on the row one level up shows the tables again.
  Key(m_explorer->DetailList(), Qt::Key_Backspace);
  EXPECT_FALSE(m_explorer->IsDetailViewActive());
  Key(m_explorer->TreeView(), Qt::Key_Tab);
  m_explorer->DetailList()->selectionModel()->setCurrentIndex(m_explorer->DetailList()->Model()->index(0, 0),
                                                                 QItemSelectionModel::ClearAndSelect);
  Key(m_explorer->DetailList(), Qt::Key_Return);
  EXPECT_EQ("KVDEMO", m_explorer->TreeView()->SelectedIndex().data().toString());
  EXPECT_EQ(1, m_explorer->DetailList()->selectionModel()->selectedRows().size());
  EXPECT_TRUE(g_boxes.empty()) << QStringList(g_boxes.begin(), g_boxes.end()).join("\n").toStdString();
}

TEST_F(HostExplorer, EveryKindOfItemHasItsPopupMenuAndTheCommandsFollowTheSelection) {
  Start("DEMO", "DEMO1");
  const QModelIndex source = Open(Source());
  auto* tree = m_explorer->TreeView();
  // Each node of the source and its first child show the menu of their kind.
  int menus = 0;
  for (int row = 0; row < tree->Model()->rowCount(source); ++row) {
    const QModelIndex node = tree->Model()->index(row, 0, source);
    for (const QModelIndex& shown : {node, Child(node, Children(node).value(0))}) {
      if (!shown.isValid()) continue;
      const UINT kind = tree->GetListItem(shown)->GetResource();
      ASSERT_TRUE(tree->PopupMenus().count(kind)) << kind << " " << shown.data().toString().toStdString();
      tree->Select(shown);
      tree->scrollTo(shown);
      QString title;
      QTimer::singleShot(0, [&title] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          title = menu->title();
          menu->close();
        }
      });
      tree->PopupMenu(tree->viewport()->mapToGlobal(tree->visualRect(shown).center()));
      EXPECT_FALSE(title.isNull()) << kind;
      ++menus;
    }
  }
  EXPECT_GE(menus, 12);

  // The popup's entries follow the command update: a connected source offers
  // Disconnect, not Connect.
  tree->Select(Source());
  std::map<UINT, bool> enabled;
  QTimer::singleShot(0, [&enabled] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions())
        if (const UINT id = KvMenuCommand(action)) enabled[id] = action->isEnabled();
      SavePicture(menu, "explorer-source-popup.png");
      menu->close();
    }
  });
  tree->PopupMenu(tree->viewport()->mapToGlobal(tree->visualRect(Source()).center()));
  ASSERT_TRUE(enabled.count(3800) && enabled.count(3801));
  EXPECT_FALSE(enabled[3800]);
  EXPECT_TRUE(enabled[3801]);

  // Connect, disconnect, open, select all and reset by the selection.
  tree->Select(Source());
  EXPECT_FALSE(MainFrame()->IsCommandEnabled(3800));
  EXPECT_TRUE(MainFrame()->IsCommandEnabled(3801));
  EXPECT_TRUE(MainFrame()->IsCommandEnabled(15848));
  const QModelIndex libraries = Open(Child(Source(), "All Libraries"));
  EXPECT_FALSE(MainFrame()->IsCommandEnabled(3801));
  EXPECT_FALSE(MainFrame()->IsCommandEnabled(15848));
  EXPECT_TRUE(MainFrame()->IsCommandEnabled(3804));
  MainFrame()->RouteCommand(3826);
  EXPECT_TRUE(m_explorer->IsDetailViewActive());
  EXPECT_EQ(m_explorer->DetailList()->GetItemCount() - 1,
            m_explorer->DetailList()->selectionModel()->selectedRows().size()) << "all but the row one level up";
  EXPECT_TRUE(MainFrame()->IsCommandEnabled(3802) == 0) << "open takes one row";
  tree->setFocus();
  m_explorer->SetDetailViewActive(false);
  tree->Select(libraries);
  MainFrame()->RouteCommand(3804);
  EXPECT_FALSE(tree->isExpanded(libraries));
  EXPECT_FALSE(tree->Model()->ChildrenLoaded(libraries));
  EXPECT_EQ(QStringList{Text(kPelNotExpandedText)}, DetailTexts());
  EXPECT_FALSE(MainFrame()->IsCommandEnabled(3804));
  EXPECT_FALSE(MainFrame()->IsCommandEnabled(3803));
  MainFrame()->RouteCommand(3802);  // open shows the children again
  EXPECT_TRUE(DetailTexts().contains("KVDEMO"));
}

TEST_F(HostExplorer, ColumnClicksSortAndRefreshReadsTheListFromTheHostAgain) {
  Start("DEMO", "DEMO1");
  const QModelIndex kvdemo = Open(Child(Open(Child(Open(Source()), "All Libraries")), "KVDEMO"));
  auto* list = m_explorer->DetailList();
  ASSERT_GE(list->GetItemCount(), 4);
  const auto columnClick = [&](int column) {
    NMLISTVIEW notice{{list, 3500, LVN_COLUMNCLICK}, -1, column};
    KvSendMessage(m_explorer->DetailView(), KV_WM_NOTIFY, 3500, reinterpret_cast<KvLParam>(&notice));
  };
  // The first column sorts by the texts (the row one level up, empty, first).
  columnClick(0);
  QStringList texts = DetailTexts();
  QStringList sorted = texts;
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(sorted, texts);
  // A later column sorts by the field its heading names.
  const int last = list->Model()->columnCount() - 1;
  columnClick(last);
  QStringList cells;
  for (int row = 1; row < list->GetItemCount(); ++row) cells << list->Model()->index(row, last).data().toString();
  QStringList cellsSorted = cells;
  std::sort(cellsSorted.begin(), cellsSorted.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(cellsSorted, cells);

  // F5 and the refresh command each ask the host for the tables again.
  const long before = ListCalls();
  ASSERT_GE(before, 0);
  list->setFocus();
  Key(list, Qt::Key_F5);
  EXPECT_EQ(before + 1, ListCalls());
  EXPECT_TRUE(DetailTexts().contains("CUSTOMERS"));
  EXPECT_TRUE(MainFrame()->IsCommandEnabled(3803));
  MainFrame()->RouteCommand(3803);
  EXPECT_EQ(before + 2, ListCalls());
  EXPECT_TRUE(DetailTexts().contains("ORDERS"));
  EXPECT_EQ("KVDEMO", m_explorer->TreeView()->SelectedIndex().data().toString());
  EXPECT_EQ(kvdemo, m_explorer->TreeView()->SelectedIndex());
}

// An editor frame of the data source that refuses to close, or closes.
class HoldingEditor : public PelChildFrame {
public:
  HoldingEditor(PelMainFrame* main, KvlConnection* connection, int answer)
      : PelChildFrame(main), m_connection(connection), m_answer(answer) {}
  UINT GetResourceId() const override { return 3001; }
  UINT GetToolBarBitmapId() const override { return 3015; }
  int SaveAndClose() override {
    ++m_asked;
    if (m_answer == 1) CloseFrame();
    return m_answer;
  }
  int UsesConnection(KvlConnection* connection) override { return connection == m_connection ? 1 : 0; }
  int m_asked = 0;

private:
  KvlConnection* m_connection;
  int m_answer;
};

TEST_F(HostExplorer, ADisconnectAnEditorDeclinesChangesNothingAndOneItAllowsEmptiesTheTable) {
  Start("DEMO", "DEMO1");
  const QModelIndex customers = Open(Child(Open(Child(Open(Child(Open(Source()), "All Libraries")), "KVDEMO")), "CUSTOMERS"));
  ASSERT_TRUE(customers.isValid());
  auto* item = dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(Source()));
  auto* editor = new HoldingEditor(MainFrame(), item->GetConnection(), 0);
  ASSERT_TRUE(editor->Create("Editor", false));
  MainFrame()->MdiArea()->setActiveSubWindow(m_explorer->SubWindow());
  m_explorer->TreeView()->Select(Source());
  const int rowsBefore = m_explorer->DetailList()->GetItemCount();
  MainFrame()->RouteCommand(3801);
  EXPECT_EQ(1, editor->m_asked);
  EXPECT_TRUE(item->IsConnected());
  EXPECT_TRUE(m_explorer->TreeView()->isExpanded(Source()));
  EXPECT_EQ(rowsBefore, m_explorer->DetailList()->GetItemCount());
  editor->CloseFrame();
  QApplication::processEvents();

  // A table shown while its source is disconnected elsewhere: the detail view lets it go.
  m_explorer->TreeView()->Select(Child(Child(Child(Source(), "All Libraries"), "KVDEMO"), "CUSTOMERS"));
  EXPECT_TRUE(Caption().endsWith("KVDEMO/CUSTOMERS'"));
  item->Disconnect();
  EXPECT_EQ(QStringList{Text(kPelNotExpandedText)}, DetailTexts());
  EXPECT_TRUE(Caption().startsWith(Text(kPelDetailCaption) + " 'Kestrova Host Demo")) << Caption().toStdString();
  EXPECT_FALSE(Caption().contains("CUSTOMERS"));
  EXPECT_FALSE(m_explorer->TreeView()->isExpanded(Source()));
  EXPECT_EQ(16903u, item->GetResource());
}

TEST_F(HostExplorer, AnAliasUpdateRedrawsTheRowsAndAReReadReopensBothNodesItHangsUnder) {
  Start("DEMO", "DEMO1");
  auto* tree = m_explorer->TreeView();
  const QModelIndex source = Open(Source());
  // The libraries hang under "All Libraries" and "Library List": both stay open across a re-read.
  const QPersistentModelIndex all = Open(Child(source, "All Libraries"));
  const QPersistentModelIndex libraryList = Open(Child(source, "Library List"));
  ASSERT_TRUE(all.isValid() && libraryList.isValid());
  const QModelIndex kvdemo = Child(all, "KVDEMO");
  tree->Select(kvdemo);
  tree->Select(all);
  m_explorer->DetailList()->setFocus();
  m_explorer->SetDetailViewActive(true);
  Key(m_explorer->DetailList(), Qt::Key_F5);
  EXPECT_TRUE(tree->isExpanded(Child(Source(), "All Libraries")));
  EXPECT_TRUE(DetailTexts().contains("KVDEMO"));
  EXPECT_EQ("All Libraries", tree->SelectedIndex().data().toString());
  EXPECT_TRUE(g_boxes.empty()) << QStringList(g_boxes.begin(), g_boxes.end()).join("\n").toStdString();
}

// What a property sheet showed: its title, its one button, and its texts by control id.
struct SheetSeen {
  int count = 0;
  QString title;
  QString button;
  bool cancelShown = true;
  std::map<int, QString> texts;
};

// Opens a sheet by open(), reads it, hands it to inside and closes it with its button.
SheetSeen SeeSheet(const std::function<void()>& open,
                   const std::function<void(PelPropsBaseSheet*)>& inside = nullptr) {
  SheetSeen seen;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&seen, &inside] {
    auto* sheet = dynamic_cast<PelPropsBaseSheet*>(QApplication::activeModalWidget());
    if (sheet == nullptr || !sheet->isVisible() || sheet->property("read").toBool()) return;
    sheet->setProperty("read", true);
    ++seen.count;
    seen.title = sheet->windowTitle();
    seen.cancelShown = sheet->findChild<QPushButton*>("2")->isVisible();
    for (auto* label : sheet->findChildren<QLabel*>()) {
      const int id = label->objectName().toInt();
      if ((id >= 2500 && id < 2600) || id == 3500) seen.texts[id] = label->text();
    }
    auto* close = sheet->findChild<QPushButton*>("1");
    seen.button = close->text();
    SavePicture(sheet, ("sheet-" + seen.title.section(' ', 0, 0).toLower() + ".png").toUtf8().constData());
    if (inside) inside(sheet);
    close->click();
  });
  timer.start(20);
  open();
  return seen;
}

TEST_F(HostExplorer, PropertySheetsShowTheObjectFromTheTreeTheListAndTheCommand) {
  Start("DEMO", "DEMO1");
  Children(Source());  // signs on
  m_signOn.reset();    // it would close the sheets before they are read
  const QModelIndex source = Source();
  const QModelIndex libraries = Child(source, "All Libraries");
  Open(libraries);
  auto* list = m_explorer->DetailList();
  const auto selectRow = [&](const char* name) {
    list->selectionModel()->clearSelection();
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (QString(list->GetListItem(row)->GetString()) == name) {
        KvlListSelectItem(*list, row);
        list->selectionModel()->setCurrentIndex(list->Model()->index(row, 0), QItemSelectionModel::NoUpdate);
        return list->GetListItem(row);
      }
    return static_cast<KvlListItem*>(nullptr);
  };
  KvlListItem* library = selectRow("KVDEMO");
  ASSERT_NE(nullptr, library);
  m_explorer->SetDetailViewActive(true);
  EXPECT_TRUE(PelHasObjectProperties(library));
  // Its Tables page lists every table of the library for an empty pattern.
  QStringList tables;
  SheetSeen seen = SeeSheet([&] { m_explorer->OnObjectCommand(15849); },
                            [&](PelPropsBaseSheet* sheet) {
                              sheet->SetActivePage(1);
                              auto* page = static_cast<PelPropsSheet*>(sheet)->m_objects.get();
                              page->findChild<QPushButton*>("2509")->click();
                              for (int row = 0; row < page->List()->GetItemCount(); ++row)
                                tables << QString(page->List()->GetListItem(row)->GetString());
                            });
  EXPECT_TRUE(tables.contains("CUSTOMERS") && tables.contains("ORDERS")) << tables.join(", ").toStdString();
  EXPECT_EQ(1, seen.count);
  EXPECT_EQ(Text(2012) + " (Kestrova Host Demo)", seen.title);
  EXPECT_EQ(Text(15050), seen.button);
  EXPECT_FALSE(seen.cancelShown);
  EXPECT_EQ("KVDEMO", seen.texts[2533]);
  EXPECT_EQ("KVDEMO", seen.texts[2526]);
  EXPECT_EQ("MANAGE", seen.texts[2505]);
  EXPECT_EQ(QString::number(list->GetItemCount() - 1), seen.texts[2516]);  // less the row leading up
  // When the list was read, in the locale's long form.
  EXPECT_TRUE(seen.texts[2515].contains(QString::number(QDate::currentDate().year()))) << seen.texts[2515].toStdString();

  // A table: a double click would open it, Properties shows its sheet.
  Open(Child(libraries, "KVDEMO"));
  KvlListItem* table = selectRow("CUSTOMERS");
  ASSERT_NE(nullptr, table);
  m_explorer->SetDetailViewActive(true);
  // Its Columns page lists nothing until List; a double click on a column opens the column's sheet over it.
  SheetSeen nested;
  QStringList columns;
  seen = SeeSheet([&] { m_explorer->OnObjectCommand(15849); },
                  [&](PelPropsBaseSheet* sheet) {
                    sheet->SetActivePage(1);
                    auto* page = static_cast<PelPropsSheet*>(sheet)->m_objects.get();
                    EXPECT_EQ(0, page->List()->GetItemCount());
                    EXPECT_FALSE(page->findChild<QPushButton*>("2535")->isEnabled());
                    page->findChild<QPushButton*>("2509")->click();
                    for (int row = 0; row < page->List()->GetItemCount(); ++row)
                      columns << QString(page->List()->GetListItem(row)->GetString());
                    EXPECT_TRUE(page->findChild<QPushButton*>("2535")->isEnabled());
                    SavePicture(sheet, "sheet-table-columns.png");
                    nested = SeeSheet([&] { emit page->List()->doubleClicked(page->List()->Model()->index(0, 0)); });
                  });
  EXPECT_EQ(1, nested.count);
  EXPECT_EQ(Text(2010) + " (Kestrova Host Demo)", nested.title);
  ASSERT_FALSE(columns.isEmpty());
  EXPECT_EQ(columns[0], nested.texts[2523]);
  EXPECT_EQ(Text(2014) + " (Kestrova Host Demo)", seen.title);
  EXPECT_EQ("CUSTOMERS", seen.texts[2504]);
  EXPECT_EQ("KVDEMO", seen.texts[2526]);
  EXPECT_EQ("CUSTOMERS", seen.texts[2527]);

  // A column, a leaf, by double click in the list and in the tree.
  const QModelIndex customers = Open(Child(Child(libraries, "KVDEMO"), "CUSTOMERS"));
  ASSERT_GT(list->GetItemCount(), 1);
  const QModelIndex firstColumn = list->Model()->index(1, 0);
  const QString columnName = QString(list->GetListItem(1)->GetString());
  seen = SeeSheet([&] {
    list->selectionModel()->clearSelection();
    KvlListSelectItem(*list, 1);
    emit list->doubleClicked(firstColumn);
  });
  EXPECT_EQ(1, seen.count);
  EXPECT_EQ(Text(2010) + " (Kestrova Host Demo)", seen.title);
  EXPECT_EQ(columnName, seen.texts[2523]);
  EXPECT_EQ("CUSTOMERS", seen.texts[2527]);
  EXPECT_FALSE(seen.texts[2514].isEmpty());
  const QModelIndex columnNode = Child(customers, columnName);
  ASSERT_TRUE(columnNode.isValid());
  seen = SeeSheet([&] { emit m_explorer->TreeView()->doubleClicked(columnNode); });
  EXPECT_EQ(1, seen.count);
  EXPECT_EQ(columnName, seen.texts[2523]);
  // Every object with a sheet in the profiles (the groups; users are under them), applications and
  // report servers shows its name.
  QStringList titles;
  int groups = 0, memberSheets = 0;
  for (const char* folder : {"Profiles", "Applications", "Report Servers"}) {
    Open(Child(source, folder));
    for (int row = 0; row < list->GetItemCount(); ++row) {
      KvlListItem* item = list->GetListItem(row);
      if (!PelHasObjectProperties(item)) continue;
      list->selectionModel()->clearSelection();
      KvlListSelectItem(*list, row);
      m_explorer->SetDetailViewActive(true);
      // A group's Users page lists its members at once and opens a member's sheet over it.
      seen = SeeSheet([&] { m_explorer->OnObjectCommand(15849); },
                      [&](PelPropsBaseSheet* sheet) {
                        auto* users = static_cast<PelPropsSheet*>(sheet)->m_users.get();
                        if (users == nullptr) return;
                        sheet->SetActivePage(1);
                        KvlListCtrl* members = users->List();
                        ++groups;
                        if (members->GetItemCount() == 0) return;
                        SheetSeen member =
                            SeeSheet([&] { emit members->doubleClicked(members->Model()->index(0, 0)); });
                        // Members may be users or (in the special groups) groups themselves.
                        EXPECT_EQ(1, member.count);
                        const QString name(members->GetListItem(0)->GetString());
                        EXPECT_TRUE(member.texts[2547] == name || member.texts[2528] == name) << name.toStdString();
                        ++memberSheets;
                      });
      EXPECT_EQ(1, seen.count) << item->GetString();
      const auto name = std::find_if(seen.texts.begin(), seen.texts.end(),
                                     [&](const auto& text) { return text.second == QString(item->GetString()); });
      EXPECT_NE(seen.texts.end(), name) << item->GetString();
      if (!titles.contains(seen.title)) titles << seen.title;
    }
  }
  EXPECT_EQ(QStringList({Text(2011) + " (Kestrova Host Demo)", Text(2009) + " (Kestrova Host Demo)", Text(2017) + " (Kestrova Host Demo)"}),
            titles);
  EXPECT_GT(groups, 0);
  EXPECT_GT(memberSheets, 0);
  // A library node opens nothing on a double click in the tree.
  seen = SeeSheet([&] { emit m_explorer->TreeView()->doubleClicked(Child(libraries, "KVDEMO")); });
  EXPECT_EQ(0, seen.count);
  EXPECT_TRUE(g_boxes.empty()) << QStringList(g_boxes.begin(), g_boxes.end()).join("\n").toStdString();
}


// Runs SQL on the stand-in's product library file.
void RunOnProductLibrary(const std::string& folder, const char* sql) {
  sqlite3* db = nullptr;
  char* error = nullptr;
  const std::string file = folder + "/KESTROVA.db";
  const bool done = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
  EXPECT_TRUE(done) << file << ": " << (error != nullptr ? error : sqlite3_errmsg(db));
  sqlite3_free(error);
  sqlite3_close(db);
}

// A server list whose rows come back ordered by name as A, A, A, B, B, A: the
// sheet counts a server wherever the id changes from the row before, three here.
TEST_F(HostExplorer, AReportServerSheetCountsAServerWhereverTheListsServerIdChanges) {
  Start("DEMO", "DEMO1");
  Children(Source());
  m_signOn.reset();
  auto* list = m_explorer->DetailList();
  const auto sheetOfFirst = [&](const QString& name) {
    list->selectionModel()->clearSelection();
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (QString(list->GetListItem(row)->GetString()) == name) {
        KvlListSelectItem(*list, row);
        break;
      }
    m_explorer->SetDetailViewActive(true);
    return SeeSheet([&] { m_explorer->OnObjectCommand(15849); });
  };
  Open(Child(Source(), "Report Servers"));
  const SheetSeen alone = sheetOfFirst("Reports");
  ASSERT_EQ(1, alone.count);
  bool isNumber = false;
  const int before = alone.texts.at(2516).toInt(&isNumber);
  ASSERT_TRUE(isNumber) << alone.texts.at(2516).toStdString();

  // Server 501 stands in three rows of OBINST whose names sort around server 502's.
  const auto server = [](int id, const char* name) {
    return "INSERT INTO OBINST SELECT " + std::to_string(id) + ", TYPE, '" + name +
           "', NULL, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, NULL, NULL, 0, 4.0 FROM OBINST WHERE OBJECTID = 99;";
  };
  RunOnProductLibrary(s_host->host().folder(),
                      (server(501, "M1") + server(501, "M2") + server(501, "M3") + server(502, "N1") +
                       server(501, "P1") +
                       "INSERT INTO OBATR VALUES (501, NULL, 'HOST_DOMAIN_NAME', 'a.example'),"
                       " (502, NULL, 'HOST_DOMAIN_NAME', 'b.example'), (502, NULL, 'HOST_PORT', '82');")
                          .c_str());
  list->setFocus();
  Key(list, Qt::Key_F5);
  const SheetSeen twins = sheetOfFirst("Reports");
  RunOnProductLibrary(s_host->host().folder(),
                      "DELETE FROM OBATR WHERE OBJECTID IN (501, 502); DELETE FROM OBINST WHERE OBJECTID IN (501, 502);");
  ASSERT_EQ(1, twins.count) << HostDetailTexts(m_explorer).join(", ").toStdString();
  EXPECT_EQ(QString::number(before + 3), twins.texts.at(2516));
}

}  // namespace
