#pragma once
// The transfer editor's texts by string id: the ids several files share,
// and a text as the message and window code takes it.
#include <KvQtString.h>
#include <mfc/CString.h>

#include <QString>

enum : UINT {
  IDS_PRODUCT_NAME = 105,
  IDS_DATA_SOURCE = 311,
  IDS_REMOTE_DATABASE = 312,
  IDS_APP_TITLE = 57344,
  IDS_READY = 57345,
};

// The text of the string id; empty for 0 or a missing id.
inline CString TransferString(UINT id) {
  CString text;
  if (id != 0) text.LoadString(id);
  return text;
}

inline QString TransferText(UINT id) { return KvToQString(TransferString(id)); }
