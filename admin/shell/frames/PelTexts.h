#pragma once
// Ids of the console's texts, menus and pictures that the shell asks the
// language resource library for.
enum : unsigned {
  kPelAppTitle = 57344,
  kPelMainFrameFailed = 136,
  kPelNoDatasource = 135,
  kPelQuickPrompt = 134,
  kPelOneColumnHeading = 1007,
  kPelPrefsCaption = 1008,
  kPelOldHostVersion = 1011,
  kPelPrintFooter = 1012,
  kPelCacheFolderFailed = 1013,
  kPelFileNotOpened = 1014,
  kPelCacheMinimumOverMaximum = 1015,
  kPelSaveChanges = 15007,
  kPelCannotOpenFile = 15009,
  kPelWaitText = 15013,
  kPelCloseOtherEditors = 15016,
  kPelOtherEditorsStayed = 15017,
  kPelCommonMenuCaption = 15024,
  kPelWindowMenuCaption = 15025,
  kPelHelpMenuCaption = 15026,
  kPelSecondMenuCaption = 15033,
  kPelRightsMissing = 15036,
  kPelLevelRead = 15047,
  kPelLevelManage = 15048,
  kPelLevelExclude = 15049,
  kPelExplorerTitle = 170,
  kPelDetailCaption = 3000,
  kPelNotExpandedColumn = 3001,
  kPelNoHeadingsColumn = 3002,
  kPelNotExpandedText = 3003,
  kPelRootText = 3005,
  kPelConnecting = 15032,
  kPelProgramNotStarted = 3088,
  kPelCommandFailed = 61705,
  kPelWaitClip = 16944,
  kPelWaitClipSmall = 16945,
  kPelSearchLabel = 2006,  // the label of a list's search field
};

// Menus the frames share: the common ones and the two every child appends.
enum : unsigned { kPelWindowMenu = 1010, kPelHelpMenu = 1011 };
