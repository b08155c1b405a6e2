// What the sheet tests share: the texts of a list's first column, and a
// picture of a window kept when KV_PICTURE_DIR names a folder.
#pragma once

#include <KvlListCtrl.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdlib>

inline QStringList ListTexts(KvlListCtrl* list) {
  QStringList rows;
  for (int row = 0; row < list->GetItemCount(); ++row) rows << list->Model()->index(row, 0).data().toString();
  return rows;
}

inline void SavePicture(QWidget* window, const char* name) {
  if (const char* folder = std::getenv("KV_PICTURE_DIR")) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}
