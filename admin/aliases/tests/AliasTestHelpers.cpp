/*
 * Writes window pictures as PNG files into a folder it creates when needed, and finds the demo
 * source by its displayed text, giving null when the list is absent or holds no such entry.
 */
#include "AliasTestHelpers.h"

#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlListItemArray.h>

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

void AliasShot(QWidget* window, const char* name) {
  const char* folder = std::getenv("ADMALI_SHOTS");
  if (folder == nullptr) return;
  QDir().mkpath(folder);
  window->grab().save(QString(folder) + "/" + name + ".png");
}

KvlDatasourceListItem* AliasDemoSourceItem() {
  KvlListItemArray* items = nullptr;
  KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr);
  for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
    if (items->GetAt(i)->GetString() == "Kestrova Demo Test") return static_cast<KvlDatasourceListItem*>(items->GetAt(i));
  return nullptr;
}
