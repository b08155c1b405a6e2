#pragma once
// The ids of the profile functions' texts and dialogs in the console's
// language module.
enum : unsigned {
  kAdmPrfChangeCaption = 7000,
  kAdmPrfNewUserCaption = 7001,
  kAdmPrfNewGroupCaption = 7002,
  kAdmPrfChangeMessages = 7003,
  kAdmPrfCreateMessages = 7004,
  kAdmPrfNotFound = 7006,           // the profile (name) cannot be read
  kAdmPrfCloseQuestion = 7016,
  kAdmPrfApplyMovesQuestion = 7026,
  kAdmPrfMembershipMessages = 7027,
  kAdmPrfSwitchQuestion = 7017,
  kAdmPrfReadOnlyCaption = 7021,
  kAdmPrfChangesDropped = 7022,
  kAdmPrfNameNeeded = 7028,
  kAdmPrfMembershipFailed = 7029,
  kAdmPrfPromoteInGroup = 7034,    // question (group name)
  kAdmPrfPromoteCaption = 7035,
  kAdmPrfGroupIsUser = 7036,        // question (group name)
  kAdmPrfNewerOnHost = 7039,        // the groups changed on the host (profile name)
  kAdmPrfNotSecurityAdmin = 7643,
  kAdmPrfDropSupplemental = 7644,
  kAdmPrfLoseSupplemental = 7645,   // question (user names)
  kAdmPrfJobDescriptionTip = 7650,  // the job description's pick button
  kAdmPrfSaved = 15005,
  kAdmPrfNotSaved = 15006,
  kAdmPrfSaveText = 15011,
  kAdmPrfCloseText = 15050,
};

// The dialog templates of the editor's pages.
enum : unsigned {
  kAdmPrfGeneralPage = 7001,
  kAdmPrfPrivilegesPage = 7002,
  kAdmPrfJobPage = 7003,
  kAdmPrfLocalPage = 7004,
  kAdmPrfWorkstationPage = 7005,
};
