// Demonstration of the controls: a main window with a tree of sample
// libraries and a list of the selected library's tables. With
// --screenshot FILE it saves a picture of the screen and ends.
#include "DemoItems.h"
#include "KvResourceModule.h"
#include "KvTranslation.h"
#include "KvlListBoxes.h"
#include "KvlListCtrl.h"
#include "KvlTwoPartMenuBtn.h"
#include "KvlListItemTip.h"
#include "KvlSharedImageList.h"
#include "KvlTreeCtrl.h"
#include "KvlWinApp.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <iterator>

extern const KvResourcePart kvDemoIcons;

namespace {

const KvResMenuItem kTablePopup[] = {{0, 0, "Table"}, {1, 601, "&Open"}, {1, 0, nullptr}, {1, 602, "&Properties"}};
const KvResMenuItem kRefreshMenu[] = {
    {0, 0, "Refresh"}, {1, 611, "&Tables"}, {1, 612, "&Views"}, {1, 0, nullptr}, {1, 613, "&All objects"}};
const KvResMenu kMenus[] = {{kDemoMenu, nullptr, kTablePopup, static_cast<int>(std::size(kTablePopup))},
                            {610, nullptr, kRefreshMenu, static_cast<int>(std::size(kRefreshMenu))}};
const KvResourcePart kMenuPart = {.menus = kMenus, .menuCount = 2};
const KvResourcePart* const kParts[] = {&kvDemoIcons, &kMenuPart, nullptr};
const KvResourceTable kTable = {KV_RESOURCE_TABLE_ABI, kParts};

class TableList : public KvlListCtrl {
public:
  void Initialize() override {
    AddColumnIndex(0);
    AddColumnIndex(1);
    AddColumnIndex(2);
    AddColumnIndex(3);
    InsertColumn(0, "Name ", 160);
    InsertColumn(1, "Type", 110);
    InsertColumn(2, "Rows", 80);
    InsertColumn(3, "Description", 280);
    AddPopupMenu(kTableImage, kDemoMenu);
  }
};

// The main window: the list tells it which heading was clicked, and it
// sorts the list by that column's field, showing the order on the heading.
class DemoFrame : public QMainWindow {
public:
  TableList* list = nullptr;

  void SortBy(int column) {
    m_ascending = column == m_sortColumn ? !m_ascending : true;
    m_sortColumn = column;
    Resort();
  }

  // New rows take the order shown (by name until a heading is clicked).
  void Resort() {
    if (m_sortColumn < 0) m_sortColumn = 0;
    list->Model()->SortByItems(list->Model()->ColumnIndexes()[m_sortColumn],
                               m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    list->SetSortIndicator(m_sortColumn, m_ascending);
  }

protected:
  bool event(QEvent* e) override {
    KvWindowMessage* message = KvWindowMessage::From(e);
    if (message == nullptr || message->Message() != KV_WM_NOTIFY) return QMainWindow::event(e);
    auto* notice = reinterpret_cast<NMLISTVIEW*>(message->LParam());
    if (notice->hdr.code != LVN_COLUMNCLICK || notice->hdr.hwndFrom != list) return QMainWindow::event(e);
    SortBy(notice->iSubItem);
    message->SetResult(0);
    return true;
  }

private:
  int m_sortColumn = -1;
  bool m_ascending = true;
};

}  // namespace

int main(int argc, char** argv) {
  KvlWinApp app(argc, argv, "Kestrova Controls");
  KvResourceModule program(&kTable, "KvCtrlDemo");
  KvResources::SetProgramModule(&program);
  if (KvTranslation::SetResourceHandle(KvTranslation::kPELAbbreviation) != 0) return 1;
  app.InitInstance();
  KvlSharedImageList images;
  KvlListItemTipManager tips;

  const auto catalog = MakeDemoCatalog();
  DemoFrame frame;
  frame.setWindowTitle("Kestrova Controls");
  auto* splitter = new QSplitter(&frame);
  auto* tree = new KvlTreeCtrl;
  tree->Create(splitter);
  auto* list = new TableList;
  list->Create(splitter);
  frame.list = list;
  splitter->setStretchFactor(1, 1);
  frame.setCentralWidget(splitter);
  for (const auto& library : catalog) tree->InsertItem(library.get(), 0);

  // A toolbar with the two-part Refresh button and a box of the libraries.
  QToolBar* toolbar = frame.addToolBar("Main");
  auto* refresh = new KvlTwoPartMenuBtn;
  const UINT refreshData[] = {0, 610, 610, 0, TPM_LEFTALIGN};
  refresh->Init(toolbar, refreshData);
  refresh->setText("Refresh");
  refresh->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* libraries = new KvlComboBox;
  for (const auto& library : catalog) libraries->InsertItem(library.get(), -1);
  libraries->setMinimumWidth(160);
  toolbar->addWidget(libraries);

  // The list shows the children of the item selected in the tree.
  QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, list, [&](const QModelIndex& current) {
    KvlListItemArray children;
    if (KvlListItem* item = tree->GetListItem(current)) item->GetChildren(children, nullptr, 0, nullptr);
    list->LoadNewItems(children, nullptr);
    frame.Resort();
    frame.statusBar()->showMessage(QString("%1 objects").arg(children.GetSize()));
  });
  const QModelIndex first = tree->Model()->index(0, 0);
  tree->expand(first);
  tree->setCurrentIndex(first);
  tree->expand(tree->Model()->index(0, 0, first));
  splitter->setSizes({230, 650});
  frame.resize(900, 460);
  app.m_pMainWnd = &frame;
  frame.show();

  QString screenshot;
  for (int i = 1; i + 1 < argc; ++i)
    if (QString(argv[i]) == "--screenshot") screenshot = argv[i + 1];
  if (!screenshot.isEmpty()) {
    QTimer::singleShot(800, [&] {
      QScreen* screen = QGuiApplication::primaryScreen();
      const bool saved = screen != nullptr && screen->grabWindow(0).save(screenshot);
      app.exit(saved ? 0 : 1);
    });
  }
  const int result = app.exec();
  app.m_pMainWnd = nullptr;
  KvTranslation::FreeResourceHandle();
  return result;
}
