#pragma once
// A profile's values as read from the host (the record) and as edited on the
// editor's pages, the editor's modes, and what the editor does with them
// without a window: filling the record from the information row, telling
// whether anything changed, the CRTUSRPRF or CHGUSRPRF text, and taking the
// page values over once the command ran.
#include "AdmPrfValues.h"

#include <KvlListItemArray.h>

struct AdmPrfModes {
  BOOL existing = FALSE;    // CHGUSRPRF of a profile the host has; else CRTUSRPRF
  BOOL group = FALSE;       // a group profile, or one to become a group
  BOOL templ = FALSE;       // created on the values of another profile
  BOOL newToCache = FALSE;  // not in the cached profile list
  BOOL promote = FALSE;     // an existing user becomes a group
};

struct AdmPrfValues {
  CString values[kPrfValueCount];
  CString& operator[](int value) { return values[value]; }
  const CString& operator[](int value) const { return values[value]; }
};

// The information row the record is filled from, by column number.
class AdmPrfInfoRow {
public:
  virtual ~AdmPrfInfoRow() = default;
  virtual CString Get(int column) = 0;
  virtual void Set(int column, const CString& text) = 0;
};

struct AdmPrfProfile {
  AdmPrfModes modes;
  CString name;          // the sheet's profile name
  CString pageName;      // the name on the General page
  AdmPrfValues record;
  AdmPrfValues pages;
  CString authority;     // AUT: on the Privileges page only, sent on create
  KvlListItemArray supplementalRead;    // a user's supplemental groups as read
  KvlListItemArray supplementalEdited;  // and as on the Group page
  BOOL membershipPending = FALSE;       // a group's moves not yet applied
  CStringArray specials[kPrfPairCount]; // the names sent without a library

  // Fills record and pages from the row. In create mode a "*NEW" row gets the
  // defaults of a new profile written into it (the caller commits the row);
  // another row turns template mode on. Returns whether the row was changed.
  BOOL LoadRecord(AdmPrfInfoRow& row);
  void SetProfileName(const CString& name) { pageName = name; }
  BOOL IsModified() const;
  // The command, or empty when nothing is to be sent. 0 with the field's
  // keyword in refused when a value is not one value of its parameter.
  BOOL BuildCommand(CString& command, CString& refused) const;
  void AcceptPageValues();
  // Whether the change of an existing user sends the whole supplemental list,
  // which replaces the host's: the list was edited, or the group taken away.
  BOOL ReplacesSupplementalGroups() const;
};
