/*
 * Names the numeric ids by which the alias editors, the export and the import ask for their texts
 * and images. AdmAliasText turns a string id into UTF-8 text, and AdmAliasProblemText combines a
 * title id with a text id. The values must agree with the resources they are looked up in.
 */
#pragma once
// The texts and images of the alias editors.
#include <mfc/afx.h>

enum : unsigned {
  kAdmAliasObjectHeading = 4000,
  kAdmAliasAliasHeading = 4001,
  kAdmAliasDescriptionHeading = 4002,
  kAdmAliasLanguageHeading = 4003,
  kAdmAliasHeading1 = 4004,
  kAdmAliasHeading2 = 4005,
  kAdmAliasHeading3 = 4006,
  kAdmAliasAllowJoinHeading = 4007,
  kAdmAliasAllowListHeading = 4008,
  kAdmAliasSystemValue = 4009,
  kAdmAliasCountHeading = 4020,
  kAdmAliasWaitText = 4050,
  kAdmAliasLibraryWait = 4051,
  kAdmAliasTableWait = 4052,
  kAdmAliasColumnWait = 4053,
  // First and last bound an inclusive range, 4400 to 4451, which is 52 ids.
  kAdmAliasFirstLanguage = 4400,
  kAdmAliasLastLanguage = 4451,
  kAdmAliasYes = 15034,
  kAdmAliasNo = 15035,
  // The export.
  kAdmAliasAppendOtherForm = 4073,
  kAdmAliasReplaceFile = 4074,
  kAdmAliasWriteFailed = 4075,
  kAdmAliasLinesWritten = 4076,
  kAdmAliasExportTitle = 4077,
  kAdmAliasValueSplit = 4098,
  // The import's line problems: titles and texts.
  kAdmAliasForbiddenTitle = 4055,
  // Title and text ids have no fixed distance (4057 goes with 4082, but 4058 with 4081), so a
  // problem carries both.
  kAdmAliasDescriptionCutTitle = 4057,
  kAdmAliasAliasCutTitle = 4058,
  kAdmAliasHeadingCutTitle = 4059,
  kAdmAliasRefusedTitle = 4064,
  kAdmAliasForbiddenText = 4080,
  kAdmAliasAliasCutText = 4081,
  kAdmAliasDescriptionCutText = 4082,
  kAdmAliasHeadingCutText = 4083,
  kAdmAliasRefusedText = 4084,
  kAdmAliasNoLibraryText = 4086,
  kAdmAliasNoLibraryTitle = 4087,
  kAdmAliasNoAliasTitle = 4088,
  kAdmAliasNoAliasText = 4089,
  kAdmAliasBadLanguageTitle = 4090,
  kAdmAliasBadLanguageText = 4091,
  // Shared by the four texts that follow it.
  kAdmAliasBadLineTitle = 4093,
  kAdmAliasTooManyFieldsText = 4094,
  kAdmAliasNotUtf8Text = 4095,
  kAdmAliasSlashInNameText = 4096,
  kAdmAliasControlText = 4097,
  // The editors' shared messages.
  kAdmAliasSaveMessages = 4024,
  kAdmAliasSaved = 15005,
  kAdmAliasNotSaved = 15006,
  kAdmAliasAskSave = 15007,
  kAdmAliasTextFiles = 15010,
  // Images.
  kAdmAliasLibraryImage = 16908,
  kAdmAliasColumnImage = 16909,
  kAdmAliasLanguageImage = 4210,
  kAdmAliasDeletedImage = 15000,
};

// The text of a string of the console's language module, as UTF-8.
CString AdmAliasText(unsigned id);
