#include "HostConsole.h"

#include <PelProfile.h>

#include <QApplication>

#include <cstdlib>

CTrbConsoleApp* HostConsoleApp(const char* program, const std::string& cacheFolder) {
  // The console's instance socket stays in this run's own folders.
  unsetenv("XDG_RUNTIME_DIR");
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

QModelIndex HostChild(CTrbExplorerFrame* explorer, const QModelIndex& parent, const QString& text) {
  auto* model = explorer->TreeView()->Model();
  if (model->canFetchMore(parent)) model->fetchMore(parent);
  for (int row = 0; row < model->rowCount(parent); ++row)
    if (model->index(row, 0, parent).data().toString() == text) return model->index(row, 0, parent);
  return {};
}

QModelIndex HostNode(CTrbExplorerFrame* explorer, const QString& path) {
  auto* tree = explorer->TreeView();
  QModelIndex node = tree->Model()->index(0, 0, tree->RootIndex());
  tree->ExpandNode(node);
  for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
    const QModelIndex parent = node;
    node = QModelIndex();
    for (int row = 0; row < tree->Model()->rowCount(parent); ++row)
      if (tree->Model()->index(row, 0, parent).data().toString() == part) node = tree->Model()->index(row, 0, parent);
    if (!node.isValid()) return node;
    tree->ExpandNode(node);
  }
  return node;
}
