// Writes the seeds of the console's OLAP reader fuzzer: a kind byte (0
// database records, 1 alias names, 2 user records), then the lists this
// stand-in's entry points hand back for a server written from an outline,
// and member texts (names, aliases) read back in blocks, behind kind 1.
#include "KvSeedWriter.h"
#include "olap_api.h"
#include "outline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using kvolap::Handle;
using kvolap::InitRecord;
using kvolap::Status;

extern "C" {
// C linkage keeps argument types out of the symbol names, so a declaration here that differs from
// its definition would still link and go wrong only when run.
Status EssInit(const InitRecord* init, Handle* instance);
Status EssTerm(Handle instance);
Status EssAutoLogin(Handle instance, char* server, const char*, const char*, const char*, const char*, std::uint16_t,
                    std::uint16_t* access, Handle* context);
Status EssSetActive(Handle context, const char* application, const char* database, std::uint16_t* access);
Status EssListDatabases(Handle context, const char* application, std::uint16_t* count, void** list);
Status EssListAliases(Handle context, std::uint16_t* count, void** list);
Status EssListUsers(Handle context, const char*, const char*, std::uint16_t* count, void** list);
Status EssQueryDatabaseMembers(Handle context, const char* query);
Status EssGetString(Handle context, char** text);
}

namespace {

constexpr char kOutline[] = "server\t-\tdefault\n"
                            "user\tzed\nuser\tAnna Maria\ngroup\tadmins\n"
                            "database\tSample\tBasic\t3\ndatabase\tLongapp12\tLongdb123\t3\n"
                            "alias\tSample\tBasic\tDefault\nalias\tSample\tBasic\tLong Names\n"
                            "member\tSample\tBasic\t-\tMeasures\n"
                            "member\tSample\tBasic\tMeasures\tProfit\tGross profit\n"
                            "member\tSample\tBasic\tMeasures\tInventory\n";

// Ends the program at the first failed call, so the steps after a Check can use its handles,
// counts and lists without testing them again.
void Check(Status status, const char* call)
{
    if (status != kvolap::kOk) {
        std::fprintf(stderr, "%s: status %d\n", call, int(status));
        std::exit(1);
    }
}

// Takes over the list and frees it once written. The record size must be the one the entry point
// built the list with, because count times recordSize bytes are read from it.
void WriteList(const std::string& folder, const char* name, char kind, std::size_t recordSize, std::uint16_t count,
               void* list)
{
    // The kind goes in as a string of length one, not as a C string, because kind 0 is itself a
    // zero byte and would otherwise vanish.
    kvseeds::Write(folder, name, kvseeds::Prefixed(std::string(1, kind), list, count * recordSize));
    std::free(list);
}

// Runs a member query and joins its answer. The blocks are cut by size, so a name may be split
// between two of them; they are appended with nothing in between to make it whole again.
std::string Members(Handle context, const char* query)
{
    Check(EssQueryDatabaseMembers(context, query), "EssQueryDatabaseMembers");
    std::string text;
    // Reading stops at a null block or a failed status. Each block belongs to the caller and is
    // freed in the loop's step, after its text has been copied.
    for (char* block = nullptr; EssGetString(context, &block) == kvolap::kOk && block != nullptr; std::free(block))
        text += block;
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    // mkdtemp writes the unique name over the X characters, so this has to be a writable array.
    char root[] = "/tmp/kvolap-seeds-XXXXXX";
    if (!mkdtemp(root))
        return 1;
    // Set before the first entry point is called, with the same root that WriteFixture fills, so
    // that server "srv1" is looked up in the temporary folder.
    setenv("KV_OLAP_ROOT", root, 1);
    std::string why;
    if (!kvolap::WriteFixture(root, "srv1", kOutline, why)) {
        std::fprintf(stderr, "the server fixture: %s\n", why.c_str());
        return 1;
    }
    InitRecord init{};
    init.maxHandles = 4;
    Handle instance = 0, context = 0;
    std::uint16_t access = 0, count = 0;
    Check(EssInit(&init, &instance), "EssInit");
    // The entry point takes a plain char pointer, so it gets a full-size buffer of our own instead
    // of a literal.
    char server[kvolap::kServerNameSize] = "srv1";
    Check(EssAutoLogin(instance, server, "", "", "", "", 0, &access, &context), "EssAutoLogin");
    void* list = nullptr;
    Check(EssListDatabases(context, nullptr, &count, &list), "EssListDatabases");
    WriteList(folder, "databases", 0, sizeof(kvolap::DatabaseRecord), count, list);
    // The alias call has no application or database argument, so the database made active here is
    // the one it lists.
    Check(EssSetActive(context, "Sample", "Basic", &access), "EssSetActive");
    Check(EssListAliases(context, &count, &list), "EssListAliases");
    WriteList(folder, "aliases", 1, kvolap::kAliasNameSize, count, list);
    Check(EssListUsers(context, nullptr, nullptr, &count, &list), "EssListUsers");
    WriteList(folder, "users", 2, kvolap::kUserRecordSize, count, list);
    kvseeds::Write(folder, "member_names", '\x01' + Members(context, "<desc \"Measures\""));
    // Profit has an alias in the outline while Measures and Inventory have none, so this text
    // comes from both sorts of member.
    kvseeds::Write(folder, "member_aliases", '\x01' + Members(context, "<altnames <desc \"Measures\""));
    // The instance ends before its server folder is deleted, so no call runs against a missing
    // fixture.
    EssTerm(instance);
    std::filesystem::remove_all(root);
    return 0;
}
