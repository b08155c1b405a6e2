// KvlPropertySheet: the query builder's property sheet: the dialog base's
// sheet with its caption from the string table and its pages added by the
// caller; DoModal gives IDOK when a page's apply let it close.
#pragma once

#include "KvsqlExport.h"

#include <CPropertySheet.h>
#include <DulMessageHandler.h>

class CWnd;

class KVSQL_EXPORT KvlPropertySheet : public CPropertySheet {
public:
    KvlPropertySheet(unsigned int captionId, CWnd* parent, int selectPage = 0);

private:
    DulOwnerWindowScope m_ownerWindow;  // a sign-on a page needs is asked over the program's window
};
