/*
 * Merges what several stores say about a library, table or column into one ObjectSetting for a
 * user. The CatalogSettings constructor reads the stores in turn and stops at the first it cannot
 * read, noting it in unreadable_. After that, find hides whatever it is asked for. Otherwise find
 * starts from the object's settings row or the defaults and lays privileges, row rules, aliases
 * and labels over it, in that order. SettingsFile decides by file stamps when to read again, and
 * readSettings shares complete reads within the process.
 */
#include "catalog_settings.h"

#include "codepage.h"
#include "file_members.h"
#include "library_store.h"
#include "product_library.h"
#include "profile_store.h"
#include "row_rules.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>

namespace kvhost {

namespace {

// %TEXT% is the text column, or '' for a file written before texts were kept.
constexpr const char* kSettingsQuery =
    "SELECT upper(library), upper(object), upper(coalesce(column_name, '')), coalesce(long_name, ''), "
    "coalesce(row_condition, ''), coalesce(may_update, 'Y'), coalesce(visible, 'Y'), coalesce(may_join, 'Y'), "
    "coalesce(may_distinct, 'Y'), upper(user_name) = '*PUBLIC', %TEXT% "
    "FROM object_settings WHERE upper(user_name) IN (upper(?1), '*PUBLIC') ORDER BY upper(user_name) = '*PUBLIC'";

// The expression is pasted into the SQL as it stands, so it must be fixed text of this code; the
// user name is bound as ?1 instead.
std::string settingsQuery(const char* text)
{
    std::string query = kSettingsQuery;
    query.replace(query.find("%TEXT%"), 6, text);
    return query;
}

bool yes(const std::string& flag)
{
    return upper(trimRight(flag)) != "N";
}

// Column numbers follow kSettingsQuery, where 0 to 2 form the key. The condition stays untrimmed,
// which is why anyRowCondition looks for a character other than a blank.
ObjectSetting settingOf(sqlite3_stmt* stmt)
{
    ObjectSetting s;
    s.longName = upper(trimRight(columnText(stmt, 3)));
    s.rowCondition = columnText(stmt, 4);
    s.mayUpdate = yes(columnText(stmt, 5));
    s.hidden = !yes(columnText(stmt, 6));
    s.mayJoin = yes(columnText(stmt, 7));
    s.mayDistinct = yes(columnText(stmt, 8));
    s.text = trimRight(columnText(stmt, 10));
    return s;
}

} // namespace

std::string CatalogSettings::fileOf(const std::string& dataFolder)
{
    return dataFolder + "/object_settings.sqlite";
}

CatalogSettings::CatalogSettings(const std::string& dataFolder, const std::string& user)
    : aliases_(dataFolder, kJobLanguage)
{
    // Each read waits out a writer within its bound; after one that could
    // not be read whole the rest are not waited for.
    std::optional<std::map<PrivilegeKey, Privilege>> privileges = readPrivileges(dataFolder, user);
    // An empty optional means the read failed; an empty map is a good read that found no rows.
    if (!privileges) {
        unreadable_ = std::string("KVFILSEC in ") + kProductLibraryName;
        return;
    }
    std::optional<std::map<std::pair<std::string, std::string>, std::string>> rules = readRowRules(dataFolder, user);
    if (!rules) {
        unreadable_ = std::string("KVROWSEC in ") + kProductLibraryName;
        return;
    }
    std::optional<std::vector<KeptSystemName>> kept = readKeptSystemNames(LibraryStore(dataFolder));
    if (!kept) {
        unreadable_ = std::string("SYSTEM_NAMES in ") + kSystemLibraryName;
        return;
    }
    const std::string systemLibrary = LibraryStore(dataFolder).pathOf(kSystemLibraryName);
    std::optional<TablePrivileges> tablePrivileges = readTablePrivileges(systemLibrary);
    std::optional<ColumnLabels> labels = readColumnLabels(systemLibrary);
    if (!tablePrivileges || !labels) {
        unreadable_ = std::string("TABLE_PRIVILEGES in ") + kSystemLibraryName;
        return;
    }
    // Moved in only after the reads above have all succeeded, so a failure there leaves these maps
    // empty.
    tablePrivileges_ = std::move(*tablePrivileges);
    labels_ = std::move(*labels);
    privileges_ = std::move(*privileges);
    rowRules_ = std::move(*rules);
    keepSystemNames(std::move(*kept));
    readObjectSettings(dataFolder, user);
}

void CatalogSettings::readObjectSettings(const std::string& dataFolder, const std::string& user)
{
    // The user's own rows come first; a *PUBLIC row only fills gaps.
    auto row = [&](sqlite3_stmt* stmt) {
        // emplace keeps the first row of a key, so this relies on the query's ORDER BY. The gaps
        // are whole objects, not fields: a user's own row with an empty long name still shuts out
        // the *PUBLIC row's long name.
        settings_.emplace(Key{columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2)}, settingOf(stmt));
    };
    const std::string path = fileOf(dataFolder);
    RowsRead read = readRows(path, settingsQuery("coalesce(text, '')"), row, {user});
    // Tried again without the text column, for older files. If the second read is Missing too,
    // that is no failure: settings_ stays empty and find uses the defaults.
    if (read == RowsRead::Missing)
        read = readRows(path, settingsQuery("''"), row, {user});
    if (read == RowsRead::Unread) {
        // Rows taken before the read broke off are dropped, since a partial set could lack the row
        // that restricts an object.
        settings_.clear();
        unreadable_ = "OBJECT_SETTINGS in " + std::string(kSystemLibraryName);
    }
}

void CatalogSettings::keepSystemNames(std::vector<KeptSystemName> kept)
{
    // The index is built before the list is moved away. Of two entries for one object, the later
    // wins.
    for (const KeptSystemName& k : kept)
        systemNames_[Key{upper(k.library), upper(k.table), upper(k.column)}] = upper(k.systemName);
    kept_ = std::move(kept);
}

std::string CatalogSettings::systemName(const std::string& library, const std::string& table,
                                        const std::string& column) const
{
    // The names must come in uppercase, like the keys. With no kept name the given one is
    // returned, so the result need not be a system name.
    const std::string& name = column.empty() ? table : column;
    if (isSystemName(name))
        return name;
    const auto found = systemNames_.find(Key{library, table, column});
    return found == systemNames_.end() ? name : found->second;
}

bool CatalogSettings::anyRowCondition() const
{
    if (!rowRules_.empty())
        return true;
    return std::any_of(settings_.begin(), settings_.end(), [](const auto& entry) {
        return entry.second.rowCondition.find_first_not_of(' ') != std::string::npos;
    });
}

ObjectSetting CatalogSettings::find(const std::string& library, const std::string& object,
                                   const std::string& column) const
{
    const std::string lib = upper(library), obj = upper(object), col = upper(column);
    auto it = settings_.find(Key{lib, obj, col});
    ObjectSetting setting = it == settings_.end() ? defaults_ : it->second;
    // Without all the sources an exclusion could go unnoticed, so the object is hidden and closed
    // to updates before any other layer is applied.
    if (!unreadable_.empty()) {
        setting.hidden = true;
        setting.mayUpdate = false;
        return setting;
    }
    applyPrivilege(setting, lib, obj, col);
    // "*LIB" as the object stands for the library itself, which has no rows to restrict. A table's
    // stored rule is looked up by system name and joined with the condition from its settings row.
    if (col.empty() && obj != "*LIB") {
        auto rule = rowRules_.find({lib, systemName(lib, obj, {})});
        if (rule != rowRules_.end())
            setting.rowCondition = bothConditions(setting.rowCondition, rule->second);
    }
    // Aliases go before labels because both fill only what is still empty: with no text in the
    // settings row, an alias description "Order number" is kept over a label text "Number".
    applyAlias(setting, lib, obj == "*LIB" ? std::string() : obj, col);
    if (!col.empty())
        applyLabel(setting, lib, obj, col);
    return setting;
}

void CatalogSettings::applyLabel(ObjectSetting& setting, const std::string& library, const std::string& table,
                                 const std::string& column) const
{
    const auto found = labels_.find({library, table, column});
    if (found == labels_.end())
        return;
    if (setting.text.empty())
        setting.text = found->second.text;
    // Label headings count only when the alias gave none.
    if (!setting.headings && !found->second.heading.empty())
        setting.headings = headingLines(found->second.heading);
}

void CatalogSettings::applyPrivilege(ObjectSetting& setting, const std::string& lib, const std::string& obj,
                                     const std::string& col) const
{
    auto privilege = [&](const PrivilegeKey& key) -> std::optional<Privilege> {
        auto found = privileges_.find(key);
        return found == privileges_.end() ? std::nullopt : std::optional<Privilege>(found->second);
    };
    const std::string table = obj == "*LIB" ? std::string() : systemName(lib, obj, {});
    // A table without an entry of its own takes the library's. A column does not: with no column
    // entry its privilege stays unset and the flags of its settings row stand.
    if (obj == "*LIB")
        setting.privilege = privilege({lib, "", ""});
    else if (!col.empty())
        setting.privilege = privilege({lib, table, systemName(lib, obj, col)});
    else
        setting.privilege = privilege({lib, table, ""}).has_value() ? privilege({lib, table, ""}) : privilege({lib, "", ""});
    // A privilege overrides the settings row both ways: Manage shows and opens an object the row
    // hides, Exclude hides one the row shows, and other values leave it visible but not updatable.
    if (setting.privilege) {
        setting.hidden = *setting.privilege == Privilege::Exclude;
        setting.mayUpdate = *setting.privilege == Privilege::Manage;
    }
}

void CatalogSettings::applyAlias(ObjectSetting& setting, const std::string& library, const std::string& table,
                                 const std::string& column) const
{
    // Aliases are kept under the system names the catalog lists give, and
    // under the SQL names a table was listed by before it had one.
    const std::string systemTable = table.empty() ? table : systemName(library, table, {});
    const std::string systemColumn = column.empty() ? column : systemName(library, table, column);
    const ObjectAlias* alias = aliases_.find(library, systemTable, systemColumn);
    // Tried only when the system names have no alias in either language, so a *SY alias under the
    // system name comes before the job language's alias under the SQL name.
    if (!alias)
        alias = aliases_.find(library, table, column);
    if (alias) {
        if (setting.longName.empty())
            setting.longName = alias->alias;
        if (setting.text.empty())
            setting.text = alias->description;
        // The three headings are taken as a set once one of them is filled, so the blank ones are
        // kept as well.
        const auto& h = alias->headings;
        if (!column.empty() && (!h[0].empty() || !h[1].empty() || !h[2].empty()))
            setting.headings = h;
    }
    if (!column.empty()) {
        // hasRules is needed because rules gives the same answer for a missing row as for a row
        // that allows both.
        const bool system = aliases_.hasRules(library, systemTable, systemColumn);
        const ColumnRules rules = aliases_.rules(library, system ? systemTable : table, system ? systemColumn : column);
        // Either source can forbid, and neither can restore what the other forbids.
        setting.mayJoin = setting.mayJoin && rules.mayJoin;
        setting.mayDistinct = setting.mayDistinct && rules.mayDistinct;
    }
}

namespace {

// Settings read whole are shared by the jobs of the process: a new job of a
// user whose files have not changed takes them rather than reading them all
// again for its first statement.
std::shared_ptr<const CatalogSettings> readSettings(const std::string& folder, const std::string& user,
                                                    const std::string& stamp)
{
    using Read = std::pair<std::string, std::shared_ptr<const CatalogSettings>>;  // stamp, settings
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, Read> latest;
    {
        std::lock_guard lock(mutex);
        auto found = latest.find({folder, user});
        if (found != latest.end() && found->second.first == stamp)
            return found->second.second;
    }
    // Read outside the lock, so a slow read does not hold up other jobs. Two jobs may then read
    // the same settings at once, and the later one's are kept.
    auto settings = std::make_shared<const CatalogSettings>(folder, user);
    // Incomplete settings are not shared, so the next job reads for itself.
    if (settings->unreadable().empty()) {
        std::lock_guard lock(mutex);
        latest[{folder, user}] = {stamp, settings};
    }
    return settings;
}

} // namespace

// watch_ is made from folder_, not from the moved parameter, so folder_ must stay declared before
// watch_ in the class.
SettingsFile::SettingsFile(std::string dataFolder) : folder_(std::move(dataFolder)), watch_(FolderWatch::of(folder_))
{
    const LibraryStore store(folder_);
    for (const std::string& path : {CatalogSettings::fileOf(folder_), store.pathOf(kProductLibraryName),
                                    folder_ + "/" + kProfileGroupsFile, store.pathOf(kSystemLibraryName)})
        files_.emplace_back(path);
}

// The folder's notices spare the looks between changes; a look at least
// once a second still finds a change no notice tells of (another machine's
// write to a shared disk, or a settings file linked from elsewhere).
bool SettingsFile::filesMayHaveChanged()
{
    constexpr std::chrono::seconds kLookAtLeastEvery{1};
    if (!watch_)
        return true;
    const auto now = std::chrono::steady_clock::now();
    const uint64_t generation = watch_->generation();
    if (generation == seen_ && generation % 2 == 0 && now - lookedAt_ < kLookAtLeastEvery)
        return false;
    // The generation was fetched before the files are looked at, so a change during the look shows
    // as a new generation at the next call.
    seen_ = generation;
    lookedAt_ = now;
    return true;
}

std::shared_ptr<const CatalogSettings> SettingsFile::sharedForUser(const std::string& user)
{
    refresh(user);
    return settings_;
}

void SettingsFile::refresh(const std::string& user)
{
    bool changed = false;
    // look() stands before the || so that it runs for each file. The other way round, the first
    // change found would skip the files after it and leave their stamps old.
    if (filesMayHaveChanged())
        for (FileStamp& file : files_)
            changed = file.look() || changed;
    if (changed) {
        stamp_.clear();
        for (const FileStamp& file : files_)
            stamp_ += file.text() + "/";
    }
    // Settings that could not be read whole are not read again merely because a file changed. They
    // stay until forgetUnread drops them or another user is asked for.
    const bool unread = settings_ && !settings_->unreadable().empty();
    if (!settings_ || (changed && !unread) || user != user_) {
        // The stamp dates from before the read, so a write during the read gives a different stamp
        // at a later look and leads to a new read.
        settings_ = readSettings(folder_, user, stamp_);
        user_ = user;
    }
}

// Complete settings are kept. After a reset the next refresh finds settings_ null and asks
// readSettings again, even if no file has changed.
void SettingsFile::forgetUnread()
{
    if (settings_ && !settings_->unreadable().empty())
        settings_.reset();
}

} // namespace kvhost
