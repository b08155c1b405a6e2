// What the member-alias and mapping tests share: message boxes answered Yes
// or OK and kept, texts by id, and pictures saved where KV_PICTURE_DIR says.
#pragma once

#include <KvResourceModule.h>
#include <mfc/KvHooks.h>

#include <QString>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace mappingtest {

inline std::vector<QString> g_boxes;

inline int CaptureBox(LPCTSTR text, UINT type, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

inline QString Text(UINT id) { return KvResources::LoadString(id); }

inline void SavePicture(QWidget* window, const char* name) {
  if (const char* folder = std::getenv("KV_PICTURE_DIR")) window->grab().save(QString(folder) + "/" + name);
}

}  // namespace mappingtest
