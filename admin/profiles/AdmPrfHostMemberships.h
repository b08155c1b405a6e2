#pragma once
// A profile's group and supplemental groups as the host holds them now, read
// again before a change that replaces the whole supplemental list, so that
// the editor never saves over memberships newer than those it showed.
#include "AdmPrfRecord.h"

class KvlDatabase;

struct AdmPrfMemberships {
  CString group;
  CStringArray supplemental;
};

// Reads the profile's row of the host's profile list; FALSE when it could not.
BOOL AdmPrfReadMemberships(KvlDatabase& database, const CString& profile, AdmPrfMemberships& out);
// Whether the host still holds the group and supplemental groups the profile was read with.
BOOL AdmPrfMembershipsAsRead(const AdmPrfMemberships& host, const AdmPrfProfile& profile);
