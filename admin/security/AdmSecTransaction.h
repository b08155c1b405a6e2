#pragma once
// The transaction of a security save on the host: begun before the editors'
// calls and ended so that a commit the host refuses fails the save and leaves
// nothing open that a later statement on the connection could commit.
#include <mfc/afx.h>

class KvlDatasource;

// Begins the transaction on an attached source; the demo source needs none.
BOOL AdmSecBeginSave(KvlDatasource& datasource);
// Commits when every call was sent, else rolls back. A refused commit is
// rolled back at once and its messages join messages. Whether it was saved.
BOOL AdmSecEndSave(KvlDatasource& datasource, BOOL sent, CStringArray& messages);
