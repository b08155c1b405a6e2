#pragma once
// The checks the profile pages run when their data are exchanged for saving:
// the ranges of the numeric values, a library for every named object, and
// that each value is one value of its parameter. No window is needed.
#include "AdmPrfRecord.h"

enum AdmPrfPage : int { kPrfGeneralPage, kPrfPrivilegesPage, kPrfJobPage, kPrfLocalPage, kPrfWorkstationPage };

// Message ids of the refusals.
enum : unsigned {
  kAdmPrfBadInterval = 7011,
  kAdmPrfBadMaxStorage = 7012,
  kAdmPrfBadSeverity = 7013,
  kAdmPrfBadPriority = 7014,
  kAdmPrfLibraryNeeded = 7015,
  kAdmPrfBadValue = 7037,     // the parameter's keyword
  kAdmPrfBadPassword = 7038,  // the parameter's keyword
};

struct AdmPrfRefusal {
  unsigned message = 0;  // 0: the page is accepted
  int value = -1;        // the value whose control takes the focus
  CString keyword;       // for the messages that name the field
};

// Trims the page's values in the profile's pages and checks them in the
// page's order; the first refusal ends the checks.
AdmPrfRefusal AdmPrfCheckPage(int page, AdmPrfProfile& profile);
