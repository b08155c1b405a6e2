/*
 * Keeps user profiles in an SQLite table and decides sign-ons against it. Each operation opens a
 * connection of its own while mutex_ is held, and the setters, save and remove all go through
 * update, which turns the number of changed rows into success or a reason. open has to come first,
 * as it makes the table or adds the column that find selects. Failed sign-ons are counted in
 * memory until they reach the limit, and only then is the profile written.
 */
#include "user_profiles.h"

#include "codepage.h"
#include "library_store.h"
#include "password_hash.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <algorithm>
#include <filesystem>
#include <sqlite3.h>
#include <sstream>
#include <vector>

namespace kvhost {

namespace {

// save names only the user and the hash, so these defaults are what a new profile starts with:
// enabled, not expired, no special authorities.
constexpr char kCreateTable[] =
    "CREATE TABLE profiles (user TEXT PRIMARY KEY, password_hash TEXT NOT NULL,"
    " password_expired INTEGER NOT NULL DEFAULT 0, special_authorities TEXT NOT NULL DEFAULT '*NONE',"
    " current_library TEXT NOT NULL DEFAULT '', library_list TEXT NOT NULL DEFAULT '',"
    " disabled INTEGER NOT NULL DEFAULT 0)";
// A table made before profiles could be disabled gets the column.
constexpr char kAddDisabled[] = "ALTER TABLE profiles ADD COLUMN disabled INTEGER NOT NULL DEFAULT 0";

// The host's special authorities in the order of their flag letters.
constexpr const char* kAuthorities[] = {"*ALLOBJ",  "*SECADM", "*JOBCTL", "*SPLCTL",
                                        "*SAVSYS", "*SERVICE", "*AUDIT", "*IOSYSCFG"};

// Commas and white space both separate: "*allobj,*audit" gives *ALLOBJ and *AUDIT.
std::vector<std::string> authorityWords(const std::string& text)
{
    std::string spaced = upper(text);
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// One SQLite connection for one operation on the profile table.
class ProfileDatabase {
public:
    explicit ProfileDatabase(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), db_.out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            // SQLite usually hands back a handle even when the open fails; dropping it lets get,
            // error and run test for null.
            db_.reset();
            return;
        }
        // Another connection's lock is waited for up to five seconds before a statement fails as
        // busy.
        sqlite3_busy_timeout(db_, 5000);
    }

    sqlite3* get() const { return db_; }
    std::string error() const { return db_ ? sqlite3_errmsg(db_) : "the profile table cannot be opened"; }

    // Runs a statement with text parameters; the number of changed rows, -1 on failure.
    int run(const char* sql, const std::vector<std::string>& parameters)
    {
        SqliteStatement stmt;
        if (!db_ || sqlite3_prepare_v2(db_, sql, -1, stmt.out(), nullptr) != SQLITE_OK)
            return -1;
        // Element 0 becomes ?1. Everything is bound as text; the INTEGER columns turn "1" into a
        // number when it is stored.
        for (size_t i = 0; i < parameters.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), parameters[i].c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(stmt);
        // One step must finish the statement, so SQL that returns rows would count as failed.
        // CREATE TABLE may report 0 changes, which is why open tests for less than 0.
        return rc == SQLITE_DONE ? sqlite3_changes(db_) : -1;
    }

private:
    SqliteDatabase db_;
};

bool hasColumn(sqlite3* db, const char* name)
{
    return sqlite3_table_column_metadata(db, "main", "profiles", name, nullptr, nullptr, nullptr, nullptr, nullptr) ==
           SQLITE_OK;
}

// Checked against for a user who has no profile, so that a refusal takes as
// long whether or not the user exists.
const std::string& decoyHash()
{
    // Made once, on first use. C++ guards the initialisation of a local static, which is needed as
    // signOn comes here without holding mutex_.
    static const std::string hash = hashPassword("*NONE");
    return hash;
}

} // namespace

UserProfiles::UserProfiles(const std::string& folder) : path_(folder + "/profiles.sqlite") {}

bool UserProfiles::validUser(const std::string& upperName) { return LibraryStore::validName(upperName); }

// Turns "*allobj, *audit" into "*ALLOBJ *AUDIT". *NONE is valid only alone, as it is not among
// kAuthorities. After a false return the list may hold the words before the unknown one and must
// not be used.
bool UserProfiles::normalAuthorities(const std::string& text, std::string& list)
{
    std::vector<std::string> words = authorityWords(text);
    if (words.empty() || (words.size() == 1 && words[0] == "*NONE")) {
        list = "*NONE";
        return true;
    }
    list.clear();
    for (const std::string& word : words) {
        if (std::find(std::begin(kAuthorities), std::end(kAuthorities), word) == std::end(kAuthorities))
            return false;
        list += (list.empty() ? "" : " ") + word;
    }
    return true;
}

// One letter for each entry of kAuthorities, in that order: "*ALLOBJ *AUDIT" gives YNNNNNYN. Words
// not in the table are ignored.
std::string UserProfiles::authorityFlags(const std::string& list)
{
    std::vector<std::string> words = authorityWords(list);
    std::string flags;
    for (const char* authority : kAuthorities)
        flags += std::find(words.begin(), words.end(), authority) != words.end() ? 'Y' : 'N';
    return flags;
}

bool UserProfiles::open(bool& created, std::string& why)
{
    std::lock_guard lock(mutex_);
    std::error_code ec;
    // Must be asked before the connection is opened, because opening it creates the file.
    created = !std::filesystem::exists(path_, ec);
    ProfileDatabase db(path_);
    if (!db.get() || (created && db.run(kCreateTable, {}) < 0)) {
        why = "the profile table cannot be made: " + db.error();
        return false;
    }
    if (!created && !hasColumn(db.get(), "disabled") && db.run(kAddDisabled, {}) < 0) {
        why = "the profile table cannot be changed: " + db.error();
        return false;
    }
    // Password hashes are for the host's owner alone.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ec);
    return true;
}

// The user name must be the first parameter, as the message takes it from there. SQLite counts
// matched rows even when the values stay the same, so 0 means that no such profile exists.
bool UserProfiles::update(const char* sql, const std::vector<std::string>& parameters, std::string& why)
{
    std::lock_guard lock(mutex_);
    ProfileDatabase db(path_);
    int changed = db.run(sql, parameters);
    if (changed < 0)
        why = "the profile table cannot be changed: " + db.error();
    else if (changed == 0)
        why = "user profile " + parameters.at(0) + " not found";
    return changed > 0;
}

bool UserProfiles::save(const std::string& user, const std::string& password, std::string& why)
{
    // Passwords are hashed in upper case, here and in signOn, so their case does not matter;
    // changing one side alone would lock users out.
    std::string hash = hashPassword(upper(password));
    if (hash.empty()) {
        why = "no random salt for the password hash";
        return false;
    }
    // For an existing user only the hash and the two flags change; authorities and libraries stay.
    // Saving a password therefore also enables a disabled profile.
    return update("INSERT INTO profiles (user, password_hash) VALUES (?1, ?2) ON CONFLICT (user)"
                  " DO UPDATE SET password_hash = excluded.password_hash, password_expired = 0, disabled = 0",
                  {user, hash}, why);
}

bool UserProfiles::expire(const std::string& user, std::string& why)
{
    return update("UPDATE profiles SET password_expired = 1 WHERE user = ?1", {user}, why);
}

bool UserProfiles::setLibraryList(const std::string& user, const std::string& list, std::string& why)
{
    return update("UPDATE profiles SET library_list = ?2 WHERE user = ?1", {user, list}, why);
}

bool UserProfiles::setSpecialAuthorities(const std::string& user, const std::string& list, std::string& why)
{
    return update("UPDATE profiles SET special_authorities = ?2 WHERE user = ?1", {user, list}, why);
}

bool UserProfiles::setExpired(const std::string& user, bool expired, std::string& why)
{
    return update("UPDATE profiles SET password_expired = ?2 WHERE user = ?1", {user, expired ? "1" : "0"}, why);
}

bool UserProfiles::setDisabled(const std::string& user, bool disabled, std::string& why)
{
    return update("UPDATE profiles SET disabled = ?2 WHERE user = ?1", {user, disabled ? "1" : "0"}, why);
}

bool UserProfiles::setCurrentLibrary(const std::string& user, const std::string& library, std::string& why)
{
    return update("UPDATE profiles SET current_library = ?2 WHERE user = ?1", {user, library}, why);
}

bool UserProfiles::remove(const std::string& user, std::string& why)
{
    return update("DELETE FROM profiles WHERE user = ?1", {user}, why);
}

// Takes no lock itself; signOn holds mutex_ around the call. A failed read looks like an unknown
// user, and both outputs are then left as they were.
bool UserProfiles::find(const std::string& user, UserProfile& profile, std::string& hash)
{
    ProfileDatabase db(path_);
    // Declared after the connection, so it is destroyed first, while the connection is still open.
    SqliteStatement stmt;
    if (!db.get() || sqlite3_prepare_v2(db.get(),
                                        "SELECT password_hash, password_expired, special_authorities,"
                                        " current_library, library_list, disabled FROM profiles WHERE user = ?1",
                                        -1, stmt.out(), nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(stmt, 1, user.c_str(), -1, SQLITE_TRANSIENT);
    bool found = sqlite3_step(stmt) == SQLITE_ROW;
    if (found) {
        profile.user = user;
        hash = columnText(stmt, 0);
        profile.passwordExpired = sqlite3_column_int(stmt, 1) != 0;
        profile.specialAuthorities = columnText(stmt, 2);
        profile.currentLibrary = columnText(stmt, 3);
        profile.libraryList = columnText(stmt, 4);
        profile.disabled = sqlite3_column_int(stmt, 5) != 0;
    }
    return found;
}

bool UserProfiles::validPassword(const std::string& password)
{
    // Characters, not UTF-8 bytes: continuation bytes do not count.
    size_t characters = static_cast<size_t>(std::count_if(password.begin(), password.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
    return characters >= 1 && characters <= 10;
}

void UserProfiles::countFailure(const std::string& user, int maxFailures)
{
    // Counted in memory, so that a wrong password costs no more than an
    // unknown user; only disabling the profile is written.
    std::lock_guard lock(mutex_);
    // A limit of 0 or less turns counting off. With a limit of 3, two failures return here and the
    // third goes on to disable the profile.
    if (maxFailures <= 0 || ++failures_[user] < maxFailures)
        return;
    // Dropping the count lets a profile that is enabled again start from zero.
    failures_.erase(user);
    // Does not go through update, which would lock mutex_ a second time in the same thread.
    ProfileDatabase(path_).run("UPDATE profiles SET disabled = 1 WHERE user = ?1", {user});
}

void UserProfiles::clearFailures(const std::string& user)
{
    std::lock_guard lock(mutex_);
    failures_.erase(user);
}

SignOnResult UserProfiles::signOn(const std::string& user, const std::string& password,
                                  const std::string& newPassword, int maxFailures, UserProfile& profile)
{
    std::string hash;
    bool known;
    {
        // Held for the read alone, so that other sign-ons do not wait for the slow hash;
        // countFailure, clearFailures and save lock for themselves.
        std::lock_guard lock(mutex_);
        known = find(user, profile, hash);
    }
    // A password already matched to this very stored hash skips the slow
    // hash; a disabled profile always takes it, so that its refusal takes as
    // long whatever the password.
    const std::string given = upper(password);
    const bool verified = known && !profile.disabled && verified_.known(user, hash, given);
    // A match with the decoy hash counts for nothing, since an unknown user is refused below
    // whatever the result.
    const bool right = verified || passwordMatches(given, known ? hash : decoyHash());
    if (known && right && !verified)
        verified_.remember(user, hash, given);
    // A disabled profile answers as a wrong password does, whatever the
    // password: an answer of its own would tell a guesser the right one.
    if (!known || profile.disabled)
        return SignOnResult::Refused;
    if (!right) {
        countFailure(user, maxFailures);
        return SignOnResult::Refused;
    }
    // The old password was right, so the count is cleared even if the new one turns out not to be
    // valid.
    clearFailures(user);
    // Comes before the test for expiry, so a user with an expired password can sign on by giving a
    // new one.
    if (!newPassword.empty()) {
        std::string why;
        if (!validPassword(newPassword))
            return SignOnResult::NewPasswordNotValid;
        if (!save(user, newPassword, why))
            return SignOnResult::Failed;
        // save cleared the flag in the table; the copy read earlier has to follow, or the result
        // would still be Expired.
        profile.passwordExpired = false;
    }
    return profile.passwordExpired ? SignOnResult::Expired : SignOnResult::Accepted;
}

} // namespace kvhost
