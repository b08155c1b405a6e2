#pragma once
// The CWnd* that the shared interfaces (KvlListItem::GetChildren, ...) pass
// around is the control's QWidget in disguise: an opaque window handle that
// producers keep to address their notices to the control.
#include <QWidget>

class CWnd;

inline CWnd* KvWnd(QWidget* widget) { return reinterpret_cast<CWnd*>(widget); }
inline QWidget* KvWidget(CWnd* window) { return reinterpret_cast<QWidget*>(window); }
