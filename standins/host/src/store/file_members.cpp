/*
 * Keeps the system library's tables and the extra members that ADDPFM gives to files. A member is
 * just a row in FILE_MEMBERS: adding one checks the command's arguments, the file, the job's
 * authority and duplicates before it inserts. Lookups read the whole table into a map sorted by
 * library and file, afresh for each call, so a member added by one job is seen by the next lookup
 * of another. Names are compared exactly, and addFileMember stores them in upper case.
 */
#include "file_members.h"

#include "catalog.h"
#include "codepage.h"
#include "job.h"
#include "library_objects.h"
#include "library_store.h"
#include "product_library.h"
#include "refusals.h"
#include "sqlite_handles.h"
#include "table_members.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

// Each statement can run again without harm, which lets createSystemLibrary run the script on an
// existing library to add tables it lacks.
constexpr char kSystemTables[] =
    "CREATE TABLE IF NOT EXISTS FILE_MEMBERS (LIBRARY VARCHAR(10) NOT NULL, FILE VARCHAR(10) NOT NULL,"
    " MEMBER VARCHAR(10) NOT NULL, TEXT VARCHAR(50), PRIMARY KEY (LIBRARY, FILE, MEMBER));"
    "CREATE TABLE IF NOT EXISTS QADBXLFI (DBXFIL VARCHAR(128) NOT NULL, DBXLIB VARCHAR(10) NOT NULL,"
    " DBXALB VARCHAR(10), DBXAFL VARCHAR(10), DBXAMB VARCHAR(10), PRIMARY KEY (DBXLIB, DBXFIL));"
    "CREATE TABLE IF NOT EXISTS SYSTEM_NAMES (LIBRARY VARCHAR(10) NOT NULL, TABLE_NAME VARCHAR(128) NOT NULL,"
    " COLUMN_NAME VARCHAR(128) NOT NULL, SYSTEM_NAME VARCHAR(10) NOT NULL,"
    " PRIMARY KEY (LIBRARY, TABLE_NAME, COLUMN_NAME));"
    // Who created a table: a table made again under its name gets a new
    // CREATION, so that labels and grants of the one before no longer apply.
    "CREATE TABLE IF NOT EXISTS TABLE_CREATORS (CREATION INTEGER PRIMARY KEY AUTOINCREMENT,"
    " LIBRARY VARCHAR(10) NOT NULL, TABLE_NAME VARCHAR(128) NOT NULL, CREATOR VARCHAR(10) NOT NULL,"
    " UNIQUE (LIBRARY, TABLE_NAME));"
    "CREATE TABLE IF NOT EXISTS TABLE_PRIVILEGES (LIBRARY VARCHAR(10) NOT NULL, TABLE_NAME VARCHAR(128) NOT NULL,"
    " CREATION INTEGER NOT NULL, GRANTEE VARCHAR(10) NOT NULL, PRIVILEGES INTEGER NOT NULL,"
    " GRANTABLE INTEGER NOT NULL, GRANTOR VARCHAR(10) NOT NULL, PRIMARY KEY (LIBRARY, TABLE_NAME, CREATION, GRANTEE));"
    "CREATE TABLE IF NOT EXISTS COLUMN_LABELS (LIBRARY VARCHAR(10) NOT NULL, TABLE_NAME VARCHAR(128) NOT NULL,"
    " CREATION INTEGER NOT NULL, COLUMN_NAME VARCHAR(128) NOT NULL, COLUMN_TEXT VARCHAR(50),"
    " COLUMN_HEADING VARCHAR(60), PRIMARY KEY (LIBRARY, TABLE_NAME, CREATION, COLUMN_NAME));";

HostCommandOutcome refused(const std::string& id, const std::string& text) { return {false, {id, 40, text, ""}}; }

// Takes blanks off both ends; a string of blanks alone becomes empty, which the callers read as a
// missing argument.
std::string stripped(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : trimRight(s.substr(first));
}

// TEXT('...') as the command gives it: quotes off, doubled ones made single.
bool quotedText(const std::string& given, std::string& text)
{
    // A missing text is accepted and leaves the result empty; anything else needs a quote at both
    // ends.
    const std::string s = stripped(given);
    text.clear();
    if (s.empty())
        return true;
    if (s.size() < 2 || s.front() != '\'' || s.back() != '\'')
        return false;
    // The bounds leave out the outer quotes. For 'It''s' the loop meets the first inner quote,
    // steps onto the second and adds that one, giving It's.
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) < 0x20)
            return false;
        // An inner quote must have a partner before the closing quote, so 'a'b' is refused. The
        // increment skips the first of the pair, and the length test keeps the closing quote from
        // serving as the partner.
        if (s[i] == '\'' && (i + 2 >= s.size() || s[++i] != '\''))
            return false;
        text += s[i];
    }
    // The limit counts bytes after the doubled quotes are joined, so an accented letter in UTF-8
    // takes two of the 50.
    return text.size() <= 50;
}

} // namespace

// Safe to call repeatedly: addFileMember does so before each insert, so the tables are there even
// in a data folder that had no QSYS.
bool createSystemLibrary(LibraryStore& store, std::string& why)
{
    if (!store.exists(kSystemLibraryName) && !store.create(kSystemLibraryName, why))
        return false;
    SqliteDatabase db;
    char* error = nullptr;
    const std::string path = store.pathOf(kSystemLibraryName);
    const bool done = sqlite3_open(path.c_str(), db.out()) == SQLITE_OK &&
                      sqlite3_exec(db, kSystemTables, nullptr, nullptr, &error) == SQLITE_OK;
    // The script's error text is set only if the script ran and failed; without it, the open is
    // what went wrong. The text is copied before it is freed.
    if (!done)
        why = error ? error : path + " cannot be opened";
    sqlite3_free(error);
    return done;
}

// A QSYS that is missing or cannot be read gives an empty map, so callers see files with no added
// members, not an error.
AddedMembers addedMembers(const LibraryStore& store)
{
    AddedMembers members;
    SqliteDatabase db;
    SqliteStatement stmt;
    const std::string path = store.pathOf(kSystemLibraryName);
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT LIBRARY, FILE, MEMBER, COALESCE(TEXT, '') FROM FILE_MEMBERS ORDER BY MEMBER",
                           -1, stmt.out(), nullptr) == SQLITE_OK) {
        // The query turns a null TEXT into an empty string and the other three columns are NOT
        // NULL, because a std::string cannot be built from a null pointer.
        auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))); };
        while (sqlite3_step(stmt) == SQLITE_ROW)
            members[{text(0), text(1)}].emplace_back(text(2), text(3));
    }
    return members;
}

// Expects names in upper case already. A file's own member is not looked for here, so
// addFileMember compares that name itself.
bool isAddedMember(const LibraryStore& store, const std::string& library, const std::string& file,
                   const std::string& member)
{
    const AddedMembers members = addedMembers(store);
    const auto found = members.find({library, file});
    if (found == members.end())
        return false;
    for (const auto& [name, text] : found->second)
        if (name == member)
            return true;
    return false;
}

// Hands memberNotFound a lookup that reads the members at most once per statement, however many
// references ask.
std::optional<HostSqlError> unknownMember(Job& job, const std::string& hostSql)
{
    std::optional<AddedMembers> all;  // read only when a reference names another member
    return memberNotFound(hostSql, [&](const std::string& library, const std::string& file, const std::string& member) {
        if (!all)
            all = addedMembers(job.store());
        // A reference without a library matches the file in any library, so all entries are
        // searched instead of one key being looked up.
        for (const auto& [key, members] : *all)
            if ((library.empty() || key.first == library) && key.second == file)
                for (const auto& entry : members)
                    if (entry.first == member)
                        return true;
        return false;
    });
}

// The order of the checks decides the message: bad arguments give CPF0001, an absent file CPF7301,
// missing authority CPF3203 and a taken name CPF3204. Failures while storing give CPF9898.
HostCommandOutcome addFileMember(Job& job, const std::string& fileArgument, const std::string& memberArgument,
                                 const std::string& textArgument)
{
    const std::string qualified = upper(stripped(fileArgument));
    // Splits at the first slash: kvdemo/orders gives KVDEMO and ORDERS. Without a slash the
    // library stays empty and validName refuses it; a second slash stays in the file name and is
    // refused as well.
    const size_t slash = qualified.find('/');
    const std::string library = slash == std::string::npos ? std::string() : qualified.substr(0, slash);
    const std::string file = slash == std::string::npos ? qualified : qualified.substr(slash + 1);
    const std::string member = upper(stripped(memberArgument));
    std::string text;
    if (!LibraryStore::validName(library) || !LibraryStore::validName(file) || !LibraryStore::validName(member) ||
        !quotedText(textArgument, text))
        return refused("CPF0001", "Error found on ADDPFM command.");
    bool found = false;
    // The catalog is asked only about an existing library, and just entries of type TABLE count,
    // so a view cannot receive members.
    if (job.store().exists(library))
        for (const CatalogTable& t : tablesOf(job, library))
            found = found || (t.name == file && t.type == "TABLE");
    if (!found)
        return refused("CPF7301", "File " + file + " in library " + library + " not found.");
    if (refusesProductChange(job, library) || !mayUseTable(job, job.objectSettings(), library, file, true))
        return refused("CPF3203", notAuthorizedToObject(file, library, "*FILE"));
    // The file's own member carries the file's name and has no row in FILE_MEMBERS, hence the
    // separate comparison.
    if (member == file || isAddedMember(job.store(), library, file, member))
        return refused("CPF3204", "Member " + member + " already exists in file " + library + "/" + file + ".");
    std::string why;
    SqliteDatabase db;
    SqliteStatement stmt;
    const std::string path = job.store().pathOf(kSystemLibraryName);
    bool done = createSystemLibrary(job.store(), why) && sqlite3_open(path.c_str(), db.out()) == SQLITE_OK &&
                sqlite3_prepare_v2(db, "INSERT INTO FILE_MEMBERS VALUES (?1, ?2, ?3, ?4)", -1, stmt.out(), nullptr) ==
                    SQLITE_OK;
    if (done) {
        sqlite3_busy_timeout(db, 5000);
        const std::string values[] = {library, file, member, text};
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_text(stmt, i + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
        // Should another job add the same member after the check above, the primary key rejects
        // this insert and the command fails with CPF9898.
        done = sqlite3_step(stmt) == SQLITE_DONE;
    }
    // A reason from createSystemLibrary is kept; otherwise the message comes from this connection,
    // if one was made.
    if (!done && why.empty())
        why = db ? sqlite3_errmsg(db) : path + " cannot be opened";
    if (!done)
        return refused("CPF9898", "Member " + member + " was not added: " + why);
    return {true, {"CPC7305", 0, "Member " + member + " added to file " + library + "/" + file + ".", ""}};
}

} // namespace kvhost
