// The per-user object settings of the host's catalog: long SQL names of
// tables and columns, row conditions, update permission and the column
// rules for joins and DISTINCT, kept in DIR/object_settings.sqlite.
#pragma once

#include "alias_tables.h"
#include "column_labels.h"
#include "file_stamp.h"
#include "folder_watch.h"
#include "privilege_tables.h"
#include "system_names.h"
#include "table_privileges.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace kvhost {

// The settings of one table (column empty) or one column. A user's own row
// wins over the *PUBLIC row of the same object.
struct ObjectSetting {
    std::string longName;      // empty: the object is known by its system name
    std::string rowCondition;  // search condition over the table's system column names, row rules included
    bool mayUpdate = true;
    bool hidden = false;  // the user may not see or use the object
    bool mayJoin = true;
    bool mayDistinct = true;
    std::string text;  // the object's or field's text; empty: none
    // A column's headings from its alias, else from its label; none without either.
    std::optional<std::array<std::string, 3>> headings;
    // Set when a row of the privilege tables decides hidden and mayUpdate.
    std::optional<Privilege> privilege;
};

class CatalogSettings {
public:
    // Reads the settings that apply to `user`; none when the file is missing.
    CatalogSettings(const std::string& dataFolder, const std::string& user);

    // The table ("KVFILSEC in KESTROVA") that decides authority and could
    // not be read whole; empty when everything was. Settings that were not
    // read whole hide every object and allow no change.
    const std::string& unreadable() const { return unreadable_; }
    // Whether any table has a row condition for the user.
    bool anyRowCondition() const;
    // The system names kept for long SQL names, as read with the settings.
    const std::vector<KeptSystemName>& systemNames() const { return kept_; }

    // The setting of a table (column "") or column, named by their SQL
    // names; defaults when none. Privileges, row rules and aliases are kept
    // under system names, which a long name is looked up by. The
    // most specific privilege row (column, table, library) overrides what
    // the settings say of reading and changing it; a table's row rule joins
    // its row condition. Where the settings give no long name or text, the
    // object's alias (job's language, else *SY) and its description do; a
    // column's KVCOLATR rules narrow its own; a column's label gives what
    // neither gives.
    ObjectSetting find(const std::string& library, const std::string& object,
                              const std::string& column = {}) const;
    static std::string fileOf(const std::string& dataFolder);
    // The tables' creators and grants, as committed.
    const TablePrivileges& tablePrivileges() const { return tablePrivileges_; }
    // Renewed by every change of the alias tables (mixed into refresh tokens).
    const std::string& aliasRevision() const { return aliases_.revision(); }

private:
    void readObjectSettings(const std::string& dataFolder, const std::string& user);
    void keepSystemNames(std::vector<KeptSystemName> kept);
    void applyAlias(ObjectSetting& setting, const std::string& library, const std::string& table,
                    const std::string& column) const;
    void applyLabel(ObjectSetting& setting, const std::string& library, const std::string& table,
                    const std::string& column) const;
    void applyPrivilege(ObjectSetting& setting, const std::string& library, const std::string& table,
                        const std::string& column) const;
    using Key = std::tuple<std::string, std::string, std::string>;
    // The system name of a table (column empty) or column, by upper-case SQL names.
    std::string systemName(const std::string& library, const std::string& table, const std::string& column) const;
    std::map<Key, ObjectSetting> settings_;
    std::map<PrivilegeKey, Privilege> privileges_;
    std::map<std::pair<std::string, std::string>, std::string> rowRules_;
    std::vector<KeptSystemName> kept_;
    TablePrivileges tablePrivileges_;
    ColumnLabels labels_;
    std::map<Key, std::string> systemNames_;
    ObjectSetting defaults_;
    AliasCatalog aliases_;
    std::string unreadable_;
};

// The settings file as a job reads it: read again only when the file, the
// product library's privileges, the profiles' groups or the kept system
// names have changed, so that an administrator's edit on this machine
// applies from the next statement (one no notice tells of within a second);
// settings read whole are shared with the process's other jobs
// of the user. Settings not read whole are never kept past their statement.
class SettingsFile {
public:
    explicit SettingsFile(std::string dataFolder);
    // Every job of a user holds the same settings: this takes no count of
    // holders, which all the user's jobs would change at every statement.
    const CatalogSettings& forUser(const std::string& user)
    {
        refresh(user);
        return *settings_;
    }
    // The same, held by the caller: a later call that reads the files again
    // leaves it whole.
    std::shared_ptr<const CatalogSettings> sharedForUser(const std::string& user);
    // Settings not read whole are kept only until this is called (once a
    // statement), so that one statement waits for them at most once.
    void forgetUnread();

private:
    bool filesMayHaveChanged();
    void refresh(const std::string& user);

    std::string folder_;
    FolderWatch* watch_;  // null: the files are looked at before every statement
    uint64_t seen_ = 1;   // the watch's generation at the last look; odd: none yet
    std::chrono::steady_clock::time_point lookedAt_;
    std::vector<FileStamp> files_;
    std::string user_;
    std::string stamp_;  // what files_ showed at their last look
    std::shared_ptr<const CatalogSettings> settings_;
};

} // namespace kvhost
