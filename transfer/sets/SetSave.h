#pragma once
// The save step every page of the set sheet ends its Apply with: a changed
// set is saved in one transaction, and once committed the schedule entry it
// replaced is removed from the host's scheduler.
#include <mfc/CString.h>

class CCatalogObject;
class DulConnection;

// TRUE when the set needed nothing or was saved; then entry and jobName
// (the entry as it was before) name the set's current entry. A failed save
// is rolled back, its new entry with it, and both texts are kept.
BOOL SaveSetChanges(DulConnection* connection, CCatalogObject& set, CString& entry, CString& jobName);
