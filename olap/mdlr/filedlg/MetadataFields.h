// What the published-properties pages edit, without a window: the general
// fields (title, author, language, keywords, abstract, expiry) and the
// security fields (who reads, who writes), read from and written into a
// metadata document, the lists the server's root metadata offers, and the
// folder-permission merge of the sheet.
#pragma once

#include <KvlMetaDataXml.h>
#include <mfc/CString.h>

#include <vector>

namespace filedlg {

// Period units by the texts that name them.
enum : unsigned { kUnitDays = 343, kUnitYears = 344, kUnitMonths = 345 };
enum ExpiryKind { kExpiresNever = 0, kExpiresOnDate = 1, kExpiresAfterPeriod = 2 };

struct GeneralFields {
    CString title, author, language, abstract;
    CString keywords; // each keyword followed by ';'
    int expiryKind = kExpiresNever;
    unsigned expiryTime = 0; // local midnight of the date, seconds since 1970; 0 none
    CString periodCount;
    unsigned periodUnit = kUnitDays;

    // Fields stay as they are when the document has no "prop".
    void LoadFromXml(KvlMetaDataXml& doc);
    void SaveToXml(KvlMetaDataXml& doc) const;
    // The server's keywords; the default language when none is set.
    void FillLists(KvlMetaDataXml& root, std::vector<CString>& systemKeywords);
};

enum ReadChoice { kReadEveryone = 0, kReadParent = 1, kReadCustom = 2 };
enum WriteChoice { kWritePublisher = 0, kWriteParent = 1, kWriteCustom = 2 };

struct SecurityFields {
    int readChoice = kReadEveryone, writeChoice = kWritePublisher;
    std::vector<CString> readGroups, writeGroups;

    void LoadFromXml(KvlMetaDataXml& doc);
    void SaveToXml(KvlMetaDataXml& doc) const;
    // The groups offered for reading and writing: all groups for a file; for
    // a folder those the folder above grants (all when it grants the world
    // group), which become the groups of the folder.
    void FillLists(KvlMetaDataXml& root, bool folder, std::vector<CString>& readList,
                   std::vector<CString>& writeList);
};

// Local midnight of a date; 0 when the system cannot make a time of it.
unsigned LocalMidnight(long year, long month, long day);

// The root metadata a folder's pages use: the folder above's document (its
// permission) with the server's world group and all its groups moved under
// its "prop"; the root text as it was when the folder text has no "prop".
CString MergeFolderPermission(const CString& folderText, bool rootFound, const CString& rootText);

} // namespace filedlg
