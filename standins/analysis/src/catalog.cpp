/*
 * Keeps the groups of models and lookups and each model's data formats in the server's catalog,
 * and answers the requests that list, load, save and delete them. loadCatalog fills the groups
 * from a text file without taking a lock; the handlers work on the same maps under server.lock. A
 * handler checks the request's shape first, and one that changes something then asks for the
 * CRT_MOD right, both before locking. An entry's text holds its name, GS and path, and the name
 * part is also its key in the map.
 */
#include "catalog.h"

#include "server.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kvanalysis {

namespace {

// The bytes of one record; the last value formatFields reads starts at 212 and takes 8, which ends
// at 220.
constexpr size_t kFormatRecord = 220;

// An empty field between two tabs is kept, but a tab at the end of the line adds none, which
// matters to the field counts loadCatalog checks.
std::vector<std::string> tabFields(const std::string& line)
{
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '\t');)
        parts.push_back(part);
    return parts;
}

Reply ok(const std::string& code, std::vector<std::string> fields = {})
{
    Reply reply;
    reply.code = code;
    reply.fields = std::move(fields);
    return reply;
}

// Kind "1" names models, "2" lookups.
std::map<std::string, Entry>* entriesOf(Catalog& catalog, const std::string& kind, const std::string& group)
{
    // Looked up with find, so that asking for an unknown group does not create it. The pointer
    // returned leads into the catalog, so the caller must hold server.lock while using it.
    auto found = catalog.groups.find(group);
    if (found == catalog.groups.end() || (kind != "1" && kind != "2"))
        return nullptr;
    return kind == "1" ? &found->second.models : &found->second.lookups;
}

std::string nameOf(const std::string& entry)
{
    // Without a GS, find gives npos and the whole entry is the name.
    return entry.substr(0, entry.find(GS));
}

// Little-endian numbers of the record, read byte by byte.
long long littleEndian(const char* at, int size, bool isSigned)
{
    unsigned long long value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(at[i]);
    // Takes the sign from the top bit: the bytes FE FF give 65534, and less 65536 that is -2.
    // Eight bytes are left to the cast, as a shift by 64 would be undefined.
    if (isSigned && size < 8 && (value >> (8 * size - 1)) != 0)
        return static_cast<long long>(value) - (1LL << (8 * size));
    return static_cast<long long>(value);
}

std::string textAt(const char* at, size_t size)
{
    // A text that fills its field has no zero, so the search stops at the field's size.
    return std::string(at, strnlen(at, size));
}

} // namespace

void loadCatalog(const std::string& dataFolder, Catalog& catalog)
{
    // Without the file the first getline fails and the catalog stays as it was.
    std::ifstream in(dataFolder + "/catalog.txt");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f = tabFields(line);
        // Lines with another word or number of fields are passed over. A model or lookup line
        // creates its group if no group line came before, and a repeated name replaces the earlier
        // text.
        if (f.size() == 2 && f[0] == "group")
            catalog.groups[f[1]];
        else if (f.size() == 4 && (f[0] == "model" || f[0] == "lookup"))
            (f[0] == "model" ? catalog.groups[f[1]].models : catalog.groups[f[1]].lookups)[f[2]].text = f[2] + GS + f[3];
    }
}

// Reads at fixed offsets up to byte 219, so the caller must have made sure that a whole record is
// there; saveFormats does so by its size check.
std::array<std::string, 9> formatFields(const char* record)
{
    std::array<std::string, 9> f;
    const std::string key = textAt(record, 101);
    const size_t gs = key.find(GS);
    f[0] = key.substr(0, gs);
    f[1] = gs == std::string::npos ? "" : key.substr(gs + 1);
    f[2] = std::to_string(littleEndian(record + 137, 2, true));
    f[3] = std::to_string(littleEndian(record + 139, 1, true));
    f[4] = std::to_string(littleEndian(record + 140, 1, true));
    f[5] = std::to_string(littleEndian(record + 145, 4, true));
    f[6] = textAt(record + 149, 31);
    f[7] = textAt(record + 180, 32);
    double scale = 0;
    // Copied rather than read through a cast pointer, as the address need not be aligned for a
    // double.
    std::memcpy(&scale, record + 212, sizeof scale);
    char text[64];
    // Seventeen significant digits are enough to read the same double back.
    std::snprintf(text, sizeof text, "%.17g", scale); // the stand-in runs in the C locale: "." separates
    f[8] = text;
    return f;
}

Reply listEntries(Server& server, Session&, const Request& request)
{
    if (request.fields.size() != 3)
        return messageReply("LT", 2, 2001, "LT takes a kind, a user and a group");
    std::lock_guard<std::mutex> hold(server.lock);
    std::vector<std::string> names;
    // Kind "-1" lists the groups themselves. For the others, an unknown kind or group gives the
    // count "0" and no error.
    if (request.fields[0] == "-1") {
        for (const auto& [name, group] : server.catalog.groups)
            names.push_back(name);
    } else if (auto* entries = entriesOf(server.catalog, request.fields[0], request.fields[2])) {
        for (const auto& [name, entry] : *entries)
            names.push_back(entry.text);
    }
    names.insert(names.begin(), std::to_string(names.size()));
    return ok("LT", names);
}

Reply deleteEntry(Server& server, Session& session, const Request& request)
{
    if (request.fields.size() != 3)
        return messageReply("DM", 2, 2001, "DM takes a kind, a group and a name");
    if (!hasRight(server, session, "CRT_MOD"))
        return messageReply("DM", 2, 2003, "You may not change models or lookups");
    std::lock_guard<std::mutex> hold(server.lock);
    // Kind "-1" removes a group with everything in it. entriesOf gives null for that kind, so the
    // result is not overwritten below; the third field must be there but is not used.
    bool removed = request.fields[0] == "-1" ? server.catalog.groups.erase(request.fields[1]) > 0 : false;
    if (auto* entries = entriesOf(server.catalog, request.fields[0], request.fields[1]))
        removed = entries->erase(request.fields[2]) > 0;
    return removed ? ok("DM", {"1"}) : messageReply("DM", 2, 2002, "No such entry");
}

Reply loadEntry(Server& server, Session&, const Request& request)
{
    if (request.fields.size() != 3)
        return messageReply("LL", 2, 2001, "LL takes a kind, a name and a group");
    std::lock_guard<std::mutex> hold(server.lock);
    // The group comes last here, after the name, while DM and SA have it second.
    auto* entries = entriesOf(server.catalog, request.fields[0], request.fields[2]);
    if (!entries || entries->count(request.fields[1]) == 0)
        return messageReply("LL", 2, 2002, "No such entry");
    const Entry& entry = entries->at(request.fields[1]);
    const size_t gs = entry.text.find(GS);
    // The third field is the path after the GS, or empty when the entry has none.
    Reply reply = ok("LL", {"1", request.fields[1], gs == std::string::npos ? "" : entry.text.substr(gs + 1)});
    reply.kind = '?';
    reply.binaries.push_back(entry.data);
    return reply;
}

Reply saveEntry(Server& server, Session& session, const Request& request)
{
    if (!request.composite || request.fields.size() != 4 || request.binaries.size() != 1)
        return messageReply("SA", 2, 2001, "SA takes a kind, a group, an entry, a text and the data");
    if (!hasRight(server, session, "CRT_MOD"))
        return messageReply("SA", 2, 2003, "You may not change models or lookups");
    // Checked before the group is looked up, because that lookup creates a missing group and a bad
    // kind must not leave an empty one behind.
    const std::string& kind = request.fields[0];
    if (kind != "1" && kind != "2")
        return messageReply("SA", 2, 2001, "SA's kind is 1 or 2");
    std::lock_guard<std::mutex> hold(server.lock);
    Group& group = server.catalog.groups[request.fields[1]];
    // The whole text is stored, but the key is only its name part, so saving the same name with
    // another path replaces the entry.
    const std::string& text = request.fields[2];
    (kind == "1" ? group.models : group.lookups)[nameOf(text)] = {text, request.fields[3], request.binaries[0]};
    return ok("SA", {"1"});
}

Reply loadFormats(Server& server, Session&, const Request& request)
{
    if (!request.fields.empty())
        return messageReply("DF", 2, 2001, "DF takes no field");
    std::lock_guard<std::mutex> hold(server.lock);
    // The number of models comes first, then for each its name, its number of formats and nine
    // fields a format: one model with two formats makes 1 + 2 + 18 = 21 fields.
    std::vector<std::string> fields{std::to_string(server.catalog.formats.size())};
    for (const auto& [model, formats] : server.catalog.formats) {
        fields.push_back(model);
        fields.push_back(std::to_string(formats.size()));
        for (const auto& format : formats)
            fields.insert(fields.end(), format.begin(), format.end());
    }
    return ok("DF", fields);
}

Reply saveFormats(Server& server, Session& session, const Request& request)
{
    if (!request.composite || request.fields.size() != 2 || request.binaries.size() != 1)
        return messageReply("SM", 2, 2001, "SM takes a model, a count and the records");
    if (!hasRight(server, session, "CRT_MOD"))
        return messageReply("SM", 2, 2003, "You may not change models or lookups");
    const std::string& records = request.binaries[0];
    // The count is compared as text, so "02" does not match two records. The remainder is tested
    // as well, since 450 bytes also divide to 2 but leave 10 over.
    if (request.fields[1] != std::to_string(records.size() / kFormatRecord) || records.size() % kFormatRecord != 0)
        return messageReply("SM", 2, 2001, "SM's count does not match its records");
    std::lock_guard<std::mutex> hold(server.lock);
    auto& formats = server.catalog.formats[request.fields[0]];
    // The new records replace all the model's earlier formats.
    formats.clear();
    for (size_t at = 0; at < records.size(); at += kFormatRecord)
        formats.push_back(formatFields(records.data() + at));
    // A count of "0" with no bytes thus removes the model, and DF no longer lists it.
    if (formats.empty())
        server.catalog.formats.erase(request.fields[0]);
    return ok("SM", {"1"});
}

} // namespace kvanalysis
