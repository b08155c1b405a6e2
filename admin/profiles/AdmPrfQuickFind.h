#pragma once
// How the quick sheets find the profile a user typed: in the cached profile
// list, else by asking the host whether it has one of that name.
#include <mfc/afx.h>

class KvlDatasource;
class KvlListItem;
class CString;

// TRUE when the cache or the host knows the profile; item is the cached one
// (null when only the host has it) and group tells its kind. A name that,
// upper-cased, is not a profile name is never sent.
BOOL AdmPrfFindQuickProfile(KvlDatasource& datasource, const CString& name, KvlListItem*& item, BOOL& group);
