#pragma once
// The parameters of a user or group profile as the console sends them: their
// order, keywords and information-row columns, the rule each value must keep
// to go into a command unquoted, and the small comparisons the editor uses.
#include <mfc/Arrays.h>
#include <mfc/CString.h>

// The record's values, name before library for a name/library pair.
enum AdmPrfValue : int {
  kPrfText, kPrfGroup, kPrfOwner, kPrfGroupAuthority, kPrfAccountingCode, kPrfAssistanceLevel,
  kPrfLimitDeviceSessions,
  kPrfPasswordExpired, kPrfStatus, kPrfPasswordInterval, kPrfUserClass, kPrfSpecialAuthority, kPrfPassword,
  kPrfDocumentPassword,
  kPrfJobdName, kPrfJobdLibrary, kPrfCurrentLibrary, kPrfMaxStorage, kPrfPriorityLimit, kPrfMsgqName,
  kPrfMsgqLibrary, kPrfDelivery, kPrfSeverity, kPrfPrintDevice, kPrfOutqName, kPrfOutqLibrary,
  kPrfSortName, kPrfSortLibrary, kPrfLanguage, kPrfCountry, kPrfCcsid,
  kPrfInitialProgramName, kPrfInitialProgramLibrary, kPrfInitialMenuName, kPrfInitialMenuLibrary,
  kPrfAttentionName, kPrfAttentionLibrary, kPrfLimitCapabilities, kPrfDisplaySignOn, kPrfKeyboardBuffer,
  kPrfUserOptions, kPrfSpecialEnvironment,
  kPrfValueCount
};

// The name/library pairs whose names have special values.
enum AdmPrfPair : int { kPrfPairJobd, kPrfPairMsgq, kPrfPairOutq, kPrfPairSort, kPrfPairInitialProgram,
                        kPrfPairInitialMenu, kPrfPairAttention, kPrfPairCount };

// The command keyword of a value ("MSGQ" for both halves of the queue).
const char* AdmPrfKeyword(int value);
// The information-row column a value is read from, -1 for the passwords.
int AdmPrfColumn(int value);
// The pair a value is the name of, or -1.
int AdmPrfPairOfName(int value);

// Whether the text may go into a command as the value: empty, TEXT of at
// most 50 characters without control characters, a password or a name of
// letters, digits and $#@_ within the field's length, a profile name, a
// *keyword, or a number in the field's range.
BOOL AdmPrfIsValidValue(int value, const CString& text);
// A profile name as CL reads it unquoted (in upper case).
BOOL AdmPrfIsProfileValue(const CString& text);
// *NONE, or 1 to maxLength letters, digits and $#@_.
BOOL AdmPrfIsValidPassword(const CString& text, int maxLength);

// Whether two values differ, ignoring case, as the editor compares them.
BOOL AdmPrfDiffers(const CString& a, const CString& b);
// 0 when a and b name the same group, no group being empty, *NONE or *PUBLIC.
int AdmPrfGroupChanged(const CString& a, const CString& b);
// 1 when the two lists of catalog items differ as sets (by identity).
int AdmPrfItemSetsDiffer(const CObArray& asRead, const CObArray& edited);
// 1 when the value is one of the keywords, ignoring case.
int AdmPrfIsSpecialValue(const CString& value, const CStringArray& specials);
// Empty, *NONE or *PUBLIC (ignoring case).
BOOL AdmPrfIsNoGroup(const CString& group);
// The name of a catalog item: its text's first tab-separated field.
CString AdmPrfItemName(const CObject* item);

// The first part of every profile command.
extern const char* const kAdmPrfCommandPrefix;
// Begins the command once: prefix, CHGUSRPRF or CRTUSRPRF, USRPRF(name).
void AdmPrfAppendCommandStart(CString& command, const char* prefix, BOOL existing, const char* name);
// The keywords of the "Y" flags, each padded to 10 characters; *NONE for none.
CString AdmPrfSpecialAuthorities(const CString& flags);
CString AdmPrfUserOptions(const CString& flags);
