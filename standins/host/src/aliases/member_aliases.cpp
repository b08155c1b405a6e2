/*
 * Recognises CREATE ALIAS and DROP ALIAS statements and carries them out as an insert or delete of
 * one row in QSYS.QADBXLFI. The text is first parsed into a MemberAliasStatement, where an empty
 * alias name marks a malformed statement. Running it then goes through a chain of checks, each of
 * which replies with its SQL error and returns, so the first failure decides the answer. The row
 * itself is touched last.
 */
#include "member_aliases.h"

#include "catalog.h"
#include "codepage.h"
#include "dialect_tokens.h"
#include "file_members.h"
#include "job.h"
#include "library_store.h"
#include "product_library.h"
#include "refusals.h"
#include "sqlite_handles.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

constexpr size_t kMaxAliasName = 128;

// [LIB (/|.)] NAME from t[i] on; i moves past it.
bool qualifiedName(const std::vector<Token>& t, size_t& i, std::string& library, std::string& name)
{
    if (i >= t.size() || heldName(t[i]).empty())
        return false;
    name = heldName(t[i++]);
    library.clear();
    // A mark is taken only when a token follows it. In "DROP ALIAS LIB/" the slash stays unread,
    // and the caller refuses the statement because i is not at the end.
    if (i + 1 < t.size() && (t[i].text == "/" || t[i].text == ".")) {
        library = name;
        name = heldName(t[i + 1]);
        i += 2;
    }
    return !name.empty();
}

bool fileExists(Job& job, const std::string& library, const std::string& file)
{
    if (!job.store().exists(library))
        return false;
    for (const CatalogTable& t : tablesOf(job, library))
        if (t.name == file)
            return true;
    return false;
}

// Looks an alias up by library and name, the same pair that DROP deletes by.
bool aliasExists(Job& job, const std::string& library, const std::string& name)
{
    const char* sql = "SELECT 1 FROM QSYS.QADBXLFI WHERE DBXLIB = ?1 AND DBXFIL = ?2";
    sqlite3* db = job.databaseFor(sql);
    SqliteStatement stmt;
    bool found = false;
    if (db && sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, library.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    return found;
}

// Runs one statement on QSYS's table within the job's transaction.
bool writeSystemRows(Job& job, const std::string& sql, const std::vector<std::string>& values, int& changed)
{
    sqlite3* db = job.databaseFor(sql);
    if (!db)
        return false;
    SqliteStatement stmt;
    // The flag is up only from prepare to step. No return lies between, so it comes down after a
    // failure too; keep it so.
    job.writingSystemLibrary = true;
    bool done = sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) == SQLITE_OK;
    for (size_t i = 0; done && i < values.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
    done = done && sqlite3_step(stmt) == SQLITE_DONE;
    job.writingSystemLibrary = false;
    // SQLite leaves its change count alone when a statement fails, so the count would be an
    // earlier statement's; 0 is given instead.
    changed = done ? sqlite3_changes(db) : 0;
    return done;
}

} // namespace

std::optional<MemberAliasStatement> memberAliasStatement(const std::string& sql)
{
    std::vector<Token> t = tokenize(sql);
    // Blanks after the text come as one empty token.
    while (!t.empty() && t.back().text.empty())
        t.pop_back();
    if (t.size() < 2 || (t[0].word != "CREATE" && t[0].word != "DROP") || t[1].word != "ALIAS")
        return std::nullopt;
    MemberAliasStatement s;
    s.create = t[0].word == "CREATE";
    size_t i = 2;
    bool formed = qualifiedName(t, i, s.library, s.name);
    if (formed && s.create) {
        // The ++i steps over FOR. For CREATE ALIAS LIB/A FOR LIB/FILE(MBR), i goes from 2 to 5 at
        // FOR, to 9 at the parenthesis and to 12, the token count.
        formed = i < t.size() && t[i].word == "FOR" && qualifiedName(t, ++i, s.fileLibrary, s.file);
        if (formed && i < t.size() && t[i].text == "(") {
            formed = i + 2 < t.size() && !heldName(t[i + 1]).empty() && t[i + 2].text == ")";
            if (formed)
                s.member = heldName(t[i + 1]);
            i += 3;
        }
    }
    // Words left over after a well-formed start make the whole statement malformed.
    if (!formed || i != t.size())
        s.name.clear();
    return s;
}

void runMemberAliasStatement(Job& job, const MemberAliasStatement& s, uint32_t request, ReplyMessage& reply)
{
    if (s.name.empty()) {
        replySqlError(reply, request, -104, "42601", "Token ALIAS was not valid.");
        return;
    }
    const std::string library = s.library.empty() ? job.defaultCollection() : s.library;
    if (s.name.size() > kMaxAliasName) {
        replySqlError(reply, request, -107, "42622", s.name.substr(0, 30) + " too long. Maximum 128 characters.");
        return;
    }
    // The name's form is tested first, so the store is asked only about valid names.
    if (!LibraryStore::validName(library) || !job.store().exists(library)) {
        replySqlError(reply, request, -204, "42704", library + " in QSYS type *LIB not found.");
        return;
    }
    if (refusesProductChange(job, library)) {
        replySqlError(reply, request, -551, "42501", notAuthorizedToObject(library, "QSYS", "*LIB"));
        return;
    }
    std::string why;
    // Both branches below write to a table in QSYS, so this has to succeed before either runs.
    if (!createSystemLibrary(job.store(), why)) {
        replySqlError(reply, request, -901, "58004", why);
        return;
    }
    int changed = 0;
    if (!s.create) {
        // False means the statement failed; true with no row changed means there was no such
        // alias.
        if (!writeSystemRows(job, "DELETE FROM QSYS.QADBXLFI WHERE DBXLIB = ?1 AND DBXFIL = ?2", {library, s.name},
                             changed))
            replySqlError(reply, request, -901, "58004", "The alias was not dropped.");
        else if (changed == 0)
            replySqlError(reply, request, -204, "42704", s.name + " in " + library + " type *ALIAS not found.");
        else
            replySqlOk(reply, request);
        return;
    }
    // An unqualified file is sought in the default collection, not in the alias's library: L1/A
    // FOR F does not look in L1.
    const std::string fileLibrary = s.fileLibrary.empty() ? job.defaultCollection() : s.fileLibrary;
    if (!fileExists(job, fileLibrary, s.file)) {
        replySqlError(reply, request, -204, "42704", s.file + " in " + fileLibrary + " type *FILE not found.");
        return;
    }
    // FOR LIB/F and FOR LIB/F(F) both store member F, and neither needs the added-member check.
    const std::string member = s.member.empty() ? s.file : s.member;
    if (member != s.file && !isAddedMember(job.store(), fileLibrary, s.file, member)) {
        replySqlError(reply, request, -204, "42704",
                      member + " in " + fileLibrary + "/" + s.file + " type *MEM not found.");
        return;
    }
    // Aliases and files share one set of names within a library.
    if (fileExists(job, library, s.name) || aliasExists(job, library, s.name)) {
        replySqlError(reply, request, -601, "42710", s.name + " in " + library + " type *FILE already exists.");
        return;
    }
    // No columns are listed, so the values must keep the table's own column order.
    if (!writeSystemRows(job, "INSERT INTO QSYS.QADBXLFI VALUES (?1, ?2, ?3, ?4, ?5)",
                         {s.name, library, fileLibrary, s.file, member}, changed)) {
        replySqlError(reply, request, -901, "58004", "The alias was not created.");
        return;
    }
    replySqlOk(reply, request);
}

} // namespace kvhost
