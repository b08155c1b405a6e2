// The per-user settings files of a data source below the cache directory
// (favourites and the user collection): their names, whole-file writes, and
// the readers of their texts.
#pragma once

#include "KvdinfExport.h"

#include <mfc/CString.h>

#include <string>
#include <vector>

// A DSN or user name as one part of a file name: "/", "\", "%" and control
// characters as %XX, a name of dots alone with its dots as %2E, empty as "%".
KVDINF_EXPORT CString KveSettingsFileNamePart(const char* text);
// cache directory/KVSETNGS.TRB/dsn/user + suffix; with create the folders are
// made when missing. 0 when the cache directory is not set.
KVDINF_EXPORT int KvlSettingsFilePath(const char* dsn, const char* user, const char* suffix, int create,
                                      CString& path);
// Replaces the file by text: a new file renamed over the old, so a failed
// write leaves the old one whole. 1 on success.
KVDINF_EXPORT int KvlWriteWholeFile(const char* path, const std::string& text);
// 0 when the file cannot be read.
KVDINF_EXPORT int KvlReadWholeFile(const char* path, std::string& text);

// One favourite line of a favourites file: the key of its folder and its value text.
struct KvlFavoriteLine {
    std::string folder;
    std::string valueText;
};
// The favourites a file's text names, in order ("*" lines set the folder,
// "-" lines are favourites, anything else is skipped; CRLF ends lines too).
KVDINF_EXPORT std::vector<KvlFavoriteLine> KvlReadFavoritesText(const std::string& text);
// Splits a value text at tabs into count fields; when tabs are missing the
// fields from there on are empty but the last, which takes what is left.
KVDINF_EXPORT std::vector<CString> KveSplitValueText(const char* valueText, int count);
// Fields joined by tabs, each with its tabs and line ends as blanks, so the
// text stays one line of the file.
KVDINF_EXPORT CString KveJoinValueText(const std::vector<CString>& fields);

// The value of the first USER_COLLECTION line (key in any case, before the
// first "="; trailing blanks of the value removed); 0 when there is none.
KVDINF_EXPORT int KvlReadUserCollectionText(const std::string& text, CString& name);
// The file's text for a collection: "USER_COLLECTION=" name and a line feed.
KVDINF_EXPORT std::string KvlUserCollectionText(const char* name);
