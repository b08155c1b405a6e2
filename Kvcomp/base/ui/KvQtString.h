#pragma once
// Text between the suite's byte strings (UTF-8) and Qt's strings.
#include <mfc/afx.h>

#include <QString>

inline QString KvToQString(const char* text) { return QString::fromUtf8(text ? text : ""); }
inline QString KvToQString(const CString& text) { return QString::fromUtf8(static_cast<LPCTSTR>(text), text.GetLength()); }
inline CString KvToCString(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return CString(bytes.constData(), static_cast<int>(bytes.size()));
}
