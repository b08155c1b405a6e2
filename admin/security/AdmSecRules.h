#pragma once
// The rules of object privileges without any data source: the authority
// strings of the levels, the change lines of a save, their merge into as few
// calls as possible, the call and command texts, and the checks that keep a
// name from outside from changing what a call or command says.
#include <mfc/afx.h>

#include <string>
#include <vector>

enum class AdmSecKind { kLibrary = 0, kTable = 1, kColumn = 2, kApplication = 3 };

// Levels: 0 none (the row goes), 1 Read, 2 Manage, 3 Exclude; -1 none chosen.
enum : int { kAdmSecNone = 0, kAdmSecRead = 1, kAdmSecManage = 2, kAdmSecExclude = 3 };

// The authority string of a row added with the level.
CString AdmSecNewAuthority(int level);
// The authority string of an existing row set to the level.
CString AdmSecChangedAuthority(const char* authority, int level);
// A row's level: 0 when deleted, else 3 excluded, 2 manage or 1 read.
int AdmSecLevelOf(const char* authority, bool deleted);
// The three summary levels a row shows: Read, Manage and Exclude.
bool AdmSecShowsRead(const char* authority);
bool AdmSecShowsManage(const char* authority);
bool AdmSecShowsExclude(const char* authority);

// "object (words),profile"; the words are empty for a deleted row.
CString AdmSecChangeLine(const char* objectKey, const char* authority, bool deleted, const char* profile);
// Merges equal grants into one line of several profiles, and lines of one
// library (tables) or one table (columns) into one line of several objects,
// while the lists stay under 8000 characters.
void AdmSecMergeChangeLines(std::vector<std::string>& lines);
// The stored-procedure call of one merged line.
CString AdmSecPrivilegeCall(AdmSecKind kind, const std::string& line);

// The grant or revoke command of one application row.
struct AdmSecApplicationChange {
  bool deleted = false;
  bool added = false;
  CString authority;          // as the row holds it now
  CString originalAuthority;  // as the server gave it
  CString object;             // the user-space object
  CString profile;
};
CString AdmSecApplicationCommand(const AdmSecApplicationChange& change, const char* hostLibrary);

// The text without trailing blanks.
CString AdmSecTrimmed(const char* text);

// A host system name: 1 to 10 characters, none of them a blank, quote,
// comma, parenthesis, slash, semicolon or control character.
bool AdmSecIsSystemName(const char* name);
// A profile a privilege may name: a user or group profile name, or *PUBLIC.
bool AdmSecIsProfileName(const char* name);
// Whether every "/" part of an object key is a system name.
bool AdmSecIsObjectKey(const char* key, AdmSecKind kind);
