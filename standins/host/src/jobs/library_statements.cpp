/*
 * Recognises statements that create or drop a library and carries them out on the job's library
 * store. libraryStatement only parses and needs no job; runLibraryStatement takes its result and
 * checks the name, then the right to delete, before it changes the store. Each refusal replies and
 * returns, so the owner note and the library refresh follow only a change that succeeded.
 */
#include "library_statements.h"

#include "dialect_tokens.h"
#include "job.h"
#include "library_objects.h"
#include "profile_store.h"
#include "refusals.h"

namespace kvhost {

namespace {

// The library name a token gives: a quoted name as written, else upper case.
std::string libraryName(const Token& t)
{
    if (!t.text.empty() && t.text[0] == '"' && t.text.size() >= 2)
        return t.text.substr(1, t.text.size() - 2);
    return t.word;
}

} // namespace

std::optional<LibraryStatement> libraryStatement(const std::string& sql)
{
    std::vector<Token> t = tokenize(sql);
    // CREATE SCHEMA without a name has two tokens and gives nullopt, so t[2] below always exists.
    if (t.size() < 3 || (t[0].word != "CREATE" && t[0].word != "DROP") ||
        (t[1].word != "COLLECTION" && t[1].word != "SCHEMA"))
        return std::nullopt;
    LibraryStatement s;
    s.create = t[0].word == "CREATE";
    s.library = libraryName(t[2]);
    return s;
}

void runLibraryStatement(Job& job, const LibraryStatement& s, uint32_t request, ReplyMessage& reply)
{
    const std::string& library = s.library;
    if (!LibraryStore::validName(library)) {
        replySqlError(reply, request, -107, "42622", library + " too long or not valid. Maximum 10 characters.");
        return;
    }
    // Authority is checked only for a library that exists: dropping a missing one goes on to
    // remove and gets -204, not -551.
    if (!s.create && job.store().exists(library) && !mayDeleteLibrary(job, library)) {
        replySqlError(reply, request, -551, "42501", notAuthorizedToObject(library, "QSYS", "*LIB"));
        return;
    }
    std::string why;
    if (s.create && !job.store().create(library, why)) {
        // Looked up after the failure, to tell a duplicate name (-601) from other failures (-901
        // with the store's reason).
        bool exists = job.store().exists(library);
        replySqlError(reply, request, exists ? -601 : -901, exists ? "42710" : "58004",
                      exists ? library + " in QSYS type *LIB already exists." : why);
        return;
    }
    if (!s.create && !job.store().remove(library, why)) {
        bool missing = !job.store().exists(library);
        replySqlError(reply, request, missing ? -204 : -901, missing ? "42704" : "58004",
                      missing ? library + " in QSYS type *LIB not found." : why);
        return;
    }
    noteLibraryOwner(job, library, s.create);
    job.refreshLibraries();
    replySqlOk(reply, request);
}

} // namespace kvhost
