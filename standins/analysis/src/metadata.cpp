/*
 * Keeps XML documents for the files and folders of the server's tree and answers the two commands
 * that read and replace them. A command's path is resolved to an object first, whose clean path
 * decides the access rights and whose key finds the document. The store maps keys to numbered
 * files and writes its index anew after each change, so a restart finds them again. The store has
 * no lock of its own: both commands hold server.lock while they use it.
 */
#include "metadata.h"

#include "commands.h"
#include "server.h"
#include "xmlscan.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kvanalysis {

namespace fs = std::filesystem;

namespace {

const std::string kMetadataBadRequest = "MSG_ID_BADREQUEST", kMetadataNoAccess = "MSG_ID_NOACCESS", kMetadataNotFound = "MSG_ID_NOTFOUND";

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A path of the files tree: "/" the root, "/a/" a folder, "/a" a file. The
// key is the clean path with the folder's "/" kept.
struct Object {
    std::string clean, key;
    fs::path place;
    bool folder = false;
};

// For "/a/" the bare path "/a" is resolved and the key becomes "/a/"; for "/a" the key stays "/a".
// The root is accepted without a look at the disk, while elsewhere the slash must fit what is
// there: "/a/" fails when a is a file.
bool resolveObject(Server& server, const std::string& path, Object& object)
{
    object.folder = path.size() > 1 && path.back() == '/';
    const std::string bare = object.folder ? path.substr(0, path.size() - 1) : path;
    if (!server.files.resolve(bare, object.clean, object.place))
        return false;
    object.key = object.clean == "/" ? "/" : object.clean + (object.folder ? "/" : "");
    return object.clean == "/" || (object.folder ? fs::is_directory(object.place) : fs::is_regular_file(object.place));
}

// Gives no items when the first field is absent or not of kind 0, which both callers then refuse
// as a bad request.
std::vector<std::string> commandItems(const Command& command)
{
    return command.fields.empty() || command.fields[0].kind != 0 ? std::vector<std::string>{}
                                                                 : items(command.fields[0].bytes);
}

} // namespace

MetadataStore::MetadataStore(std::string dataFolder)
    : folder_(dataFolder + "/metadata"), rootFile_(dataFolder + "/rootmetadata.xml")
{
    std::ifstream index(folder_ + "/index.txt");
    // A line without a tab is skipped, and a missing index leaves the store empty.
    for (std::string line; std::getline(index, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            files_[line.substr(0, tab)] = line.substr(tab + 1);
    }
    // Only a starting guess: after documents were forgotten, a higher number may still be in use,
    // which put checks for.
    next_ = static_cast<int>(files_.size()) + 1;
}

std::string MetadataStore::get(const std::string& key) const
{
    auto found = files_.find(key);
    return found == files_.end() ? std::string() : readFile(folder_ + "/" + found->second);
}

// A known key keeps its file, whose content is replaced; a new key gets a file of its own.
void MetadataStore::put(const std::string& key, const std::string& document)
{
    fs::create_directories(folder_);
    auto [at, added] = files_.emplace(key, "");
    // The name starts empty, so at least one number is drawn. With 2.xml and 3.xml left in the
    // index, a restart begins at 3, finds that file there and settles on 4.xml.
    if (added)
        while (at->second.empty() || fs::exists(folder_ + "/" + at->second))
            at->second = std::to_string(next_++) + ".xml";
    std::ofstream(folder_ + "/" + at->second, std::ios::binary | std::ios::trunc) << document;
    writeIndex();
}

void MetadataStore::forget(const std::string& clean)
{
    for (auto at = files_.begin(); at != files_.end();) {
        // Adding the slash keeps neighbours out: "/a" takes "/a", "/a/" and "/a/b" with it, but
        // not "/ab".
        const bool below = at->first == clean || at->first.rfind(clean + "/", 0) == 0;
        if (below)
            fs::remove(folder_ + "/" + at->second);
        at = below ? files_.erase(at) : std::next(at);
    }
    writeIndex();
}

std::string MetadataStore::root() const
{
    return readFile(rootFile_);
}

void MetadataStore::writeIndex() const
{
    fs::create_directories(folder_);
    std::ofstream index(folder_ + "/index.txt", std::ios::trunc);
    for (const auto& [key, file] : files_)
        index << key << '\t' << file << '\n';
}

// The root's document from the fixture, or an object's stored one, with only
// the elements asked for (all when none are named).
std::string getMetadata(Server& server, Session& session, const Command& command)
{
    std::vector<std::string> parts = commandItems(command);
    Object object;
    if (parts.empty())
        return errorReply(kMetadataBadRequest, "Metadata takes a path and names");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!resolveObject(server, parts[0], object))
        return errorReply(kMetadataNotFound, "No " + parts[0]);
    if (!(server.files.access(object.clean, session.user) & kRead))
        return errorReply(kMetadataNoAccess, "You may not read " + object.clean);
    const std::string document = object.key == "/" ? server.metadata.root() : server.metadata.get(object.key);
    const std::vector<std::string> names(parts.begin() + 1, parts.end());
    XmlShape shape;
    // The document goes out whole when no names are given, and also when it cannot be scanned.
    const bool reduce = !names.empty() && scanXml(document, shape);
    return replyOf({record(4200, 1, {{0, reduce ? keepChildren(document, shape, names) : document}})});
}

// Stores a well-formed document for a file or folder the user may write.
std::string updateMetadata(Server& server, Session& session, const Command& command)
{
    // Servers before 4.5.21 take the document as the first field's last item.
    const bool oldLayout = session.plan.version < "4.5.21";
    std::vector<std::string> parts = commandItems(command);
    // The old layout has one field with three items, the new one two fields with two items in the
    // first. Checking both counts here is what allows the indexing below.
    if (parts.size() != (oldLayout ? 3u : 2u) || command.fields.size() != (oldLayout ? 1u : 2u))
        return errorReply(kMetadataBadRequest, "The metadata's fields do not match this server's layout");
    const std::string& document = oldLayout ? parts[2] : command.fields[1].bytes;
    XmlShape shape;
    if (!scanXml(document, shape))
        return errorReply(kMetadataBadRequest, "The metadata is not a well-formed XML document");
    std::lock_guard<std::mutex> hold(server.lock);
    Object object;
    // The root's document is only read from its fixture, so an update of "/" is refused as not
    // found.
    if (!resolveObject(server, parts[0], object) || object.key == "/")
        return errorReply(kMetadataNotFound, "No file or folder " + parts[0]);
    if (!(server.files.access(object.clean, session.user) & kWrite))
        return errorReply(kMetadataNoAccess, "You may not change the metadata of " + object.clean);
    server.metadata.put(object.key, document);
    return replyOf({record(4300, 1, {})});
}

} // namespace kvanalysis
