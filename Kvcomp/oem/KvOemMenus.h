#pragma once
// The commands that the partner editions take out of the query and report
// programs' menus.
#include <mfc/afx.h>

#include <QString>

class QMenu;

// menu: a menu name ("NoReportOpen", "Commands") or, when its value is at
// most 0xFFFF, a menu resource id.
void KvOemUpdateMenus(DWORD edition, const QString& program, const char* menu, QMenu* handle);
