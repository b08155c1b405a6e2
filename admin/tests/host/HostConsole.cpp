/*
 * Makes or reuses the process's single console application, writes the settings a test needs into
 * its profile, and finds and opens nodes in the explorer's tree. Both starters create the
 * application while qApp is still null and otherwise set up the existing one again. The tree
 * helpers pass model indexes along: HostSource searches through HostChild, which fetches rows
 * itself, while HostNode and HostOpen expand nodes through the tree view.
 */
#include "HostConsole.h"

#include <KvTranslation.h>
#include <KvlListCtrl.h>
#include <KvlSubFileResults.h>
#include <PelProfile.h>

#include <QApplication>

#include <cstdlib>

CTrbConsoleApp* HostConsoleApp(const char* program, const std::string& cacheFolder) {
  // The console's instance socket stays in this run's own folders.
  unsetenv("XDG_RUNTIME_DIR");
  // Qt keeps a reference to argc and the argv pointer for as long as the application lives, so all
  // three are static. A later call keeps the first program name.
  static std::string name = program;
  static int argc = 1;
  static char* argv[] = {name.data(), nullptr};
  if (qApp == nullptr) new CTrbConsoleApp(argc, argv);
  auto* app = static_cast<CTrbConsoleApp*>(KvlWinApp::App());
  app->m_bSplashEnabled = FALSE;
  app->SetRegistryKey("Kestrova");
  app->SetProfileName("KVADMIN.INI");
  app->WriteProfileString("CacheSettings", "CacheDirectory", cacheFolder.c_str());
  app->WriteProfileString(kPelPreferences, "AlwaysShowWizardPrompt", "No");
  app->WriteProfileString(kPelPreferences, "ConnectAs", "1");
  app->WriteProfileString(kPelPreviousValues, "LastDatasource", "Kestrova Host Demo");
  return app;
}

CTrbConsoleApp* HostTestConsoleApp(const char* program, const std::string& cacheFolder) {
  static std::string name = program;
  static int argc = 1;
  static char* argv[] = {name.data(), nullptr};
  if (qApp == nullptr) new CTrbConsoleApp(argc, argv);
  auto* app = static_cast<CTrbConsoleApp*>(KvlWinApp::App());
  app->SetRegistryKey("Kestrova");
  app->SetProfileName("KVADMIN.INI");
  KvTranslation::SetResourceHandle("A");
  KvlSetSubFileCacheDirectory(cacheFolder.c_str());
  app->WriteProfileString(kPelPreferences, "ConnectAs", "1");
  return app;
}

QModelIndex HostChild(CTrbExplorerFrame* explorer, const QModelIndex& parent, const QString& text) {
  auto* model = explorer->TreeView()->Model();
  // A model that loads lazily may count no rows before this, and a child not yet read would pass
  // for a missing one.
  if (model->canFetchMore(parent)) model->fetchMore(parent);
  for (int row = 0; row < model->rowCount(parent); ++row)
    if (model->index(row, 0, parent).data().toString() == text) return model->index(row, 0, parent);
  return {};
}

QModelIndex HostNode(CTrbExplorerFrame* explorer, const QString& path) {
  auto* tree = explorer->TreeView();
  QModelIndex node = tree->Model()->index(0, 0, tree->RootIndex());
  tree->ExpandNode(node);
  // Empty parts are skipped, so "/A//B/" walks like "A/B" and an empty path answers the source
  // itself.
  for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
    const QModelIndex parent = node;
    node = QModelIndex();
    // The loop runs on after a match, so of several rows with the same text the last is taken;
    // HostChild takes the first.
    for (int row = 0; row < tree->Model()->rowCount(parent); ++row)
      if (tree->Model()->index(row, 0, parent).data().toString() == part) node = tree->Model()->index(row, 0, parent);
    if (!node.isValid()) return node;
    tree->ExpandNode(node);
  }
  return node;
}

QModelIndex HostSource(CTrbExplorerFrame* explorer, const QString& user) {
  const QModelIndex root = explorer->TreeView()->RootIndex();
  const QModelIndex plain = HostChild(explorer, root, "Kestrova Host Demo");
  return plain.isValid() ? plain : HostChild(explorer, root, QString("Kestrova Host Demo (%1)").arg(user));
}

QModelIndex HostOpen(CTrbExplorerFrame* explorer, const QModelIndex& node) {
  explorer->TreeView()->setFocus();
  explorer->SetDetailViewActive(false);
  explorer->TreeView()->ExpandNode(node);
  explorer->TreeView()->Select(node);
  return explorer->TreeView()->SelectedIndex();
}

QStringList HostDetailTexts(CTrbExplorerFrame* explorer) {
  QStringList texts;
  auto* list = explorer->DetailList();
  for (int row = 0; row < list->GetItemCount(); ++row) texts << QString(list->GetListItem(row)->GetString());
  return texts;
}
