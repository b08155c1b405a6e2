#include "catalog_settings.h"

#include "codepage.h"
#include "library_store.h"
#include "product_library.h"
#include "profile_store.h"
#include "row_rules.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvhost {

namespace {

// %TEXT% is the text column, or '' for a file written before texts were kept.
constexpr const char* kSettingsQuery =
    "SELECT upper(library), upper(object), upper(coalesce(column_name, '')), coalesce(long_name, ''), "
    "coalesce(row_condition, ''), coalesce(may_update, 'Y'), coalesce(visible, 'Y'), coalesce(may_join, 'Y'), "
    "coalesce(may_distinct, 'Y'), upper(user_name) = '*PUBLIC', %TEXT% "
    "FROM object_settings WHERE upper(user_name) IN (upper(?1), '*PUBLIC') ORDER BY upper(user_name) = '*PUBLIC'";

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

std::string stampOf(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return "none";
    // Two commits within one tick of the file clock can leave time and size
    // alike; SQLite's file change counter (header bytes 24-27) moves with each.
    unsigned char counter[4] = {};
    if (const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        if (pread(fd, counter, sizeof counter, 24) != static_cast<ssize_t>(sizeof counter))
            counter[0] = counter[1] = counter[2] = counter[3] = 0;
        close(fd);
    }
    const uint32_t changes = uint32_t(counter[0]) << 24 | uint32_t(counter[1]) << 16 | uint32_t(counter[2]) << 8 |
                             counter[3];
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "." +
           std::to_string(st.st_size) + "." + std::to_string(changes);
}

} // namespace

std::string CatalogSettings::fileOf(const std::string& dataFolder)
{
    return dataFolder + "/object_settings.sqlite";
}

CatalogSettings::CatalogSettings(const std::string& dataFolder, const std::string& user)
    : privileges_(readPrivileges(dataFolder, user)), rowRules_(readRowRules(dataFolder, user)),
      aliases_(dataFolder, kJobLanguage)
{
    SqliteDatabase db;
    std::string path = fileOf(dataFolder);
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return;
    sqlite3_busy_timeout(db, 5000);
    SqliteStatement stmt;
    if (sqlite3_prepare_v2(db, settingsQuery("coalesce(text, '')").c_str(), -1, stmt.out(), nullptr) != SQLITE_OK)
        sqlite3_prepare_v2(db, settingsQuery("''").c_str(), -1, stmt.out(), nullptr);
    if (stmt != nullptr) {
        sqlite3_bind_text(stmt, 1, user.c_str(), -1, SQLITE_TRANSIENT);
        // The user's own rows come first; a *PUBLIC row only fills gaps.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            settings_.emplace(Key{columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2)}, settingOf(stmt));
    }
}

ObjectSetting CatalogSettings::find(const std::string& library, const std::string& object,
                                   const std::string& column) const
{
    const std::string lib = upper(library), obj = upper(object), col = upper(column);
    auto it = settings_.find(Key{lib, obj, col});
    ObjectSetting setting = it == settings_.end() ? defaults_ : it->second;
    auto privilege = [&](const PrivilegeKey& key) -> std::optional<Privilege> {
        auto found = privileges_.find(key);
        return found == privileges_.end() ? std::nullopt : std::optional<Privilege>(found->second);
    };
    if (obj == "*LIB")
        setting.privilege = privilege({lib, "", ""});
    else if (!col.empty())
        setting.privilege = privilege({lib, obj, col});
    else
        setting.privilege = privilege({lib, obj, ""}).has_value() ? privilege({lib, obj, ""}) : privilege({lib, "", ""});
    if (col.empty()) {
        auto rule = rowRules_.find({lib, obj});
        if (rule != rowRules_.end())
            setting.rowCondition = bothConditions(setting.rowCondition, rule->second);
    }
    if (setting.privilege) {
        setting.hidden = *setting.privilege == Privilege::Exclude;
        setting.mayUpdate = *setting.privilege == Privilege::Manage;
    }
    applyAlias(setting, lib, obj == "*LIB" ? std::string() : obj, col);
    return setting;
}

void CatalogSettings::applyAlias(ObjectSetting& setting, const std::string& library, const std::string& table,
                                 const std::string& column) const
{
    if (const ObjectAlias* alias = aliases_.find(library, table, column)) {
        if (setting.longName.empty())
            setting.longName = alias->alias;
        if (setting.text.empty())
            setting.text = alias->description;
        const auto& h = alias->headings;
        if (!column.empty() && (!h[0].empty() || !h[1].empty() || !h[2].empty()))
            setting.headings = h;
    }
    if (!column.empty()) {
        const ColumnRules rules = aliases_.rules(library, table, column);
        setting.mayJoin = setting.mayJoin && rules.mayJoin;
        setting.mayDistinct = setting.mayDistinct && rules.mayDistinct;
    }
}

std::shared_ptr<const CatalogSettings> SettingsFile::sharedForUser(const std::string& user)
{
    const std::string stamp = stampOf(CatalogSettings::fileOf(folder_)) + "/" +
                              stampOf(LibraryStore(folder_).pathOf(kProductLibraryName)) + "/" +
                              stampOf(folder_ + "/" + kProfileGroupsFile);
    if (!settings_ || stamp != stamp_ || user != user_) {
        settings_ = std::make_shared<const CatalogSettings>(folder_, user);
        stamp_ = stamp;
        user_ = user;
    }
    return settings_;
}

} // namespace kvhost
