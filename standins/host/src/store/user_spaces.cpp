/*
 * Creates and deletes user spaces, each a file whose path spacePath() builds from the library and
 * the name. Creation uses the names as given, while deletion parses LIB/NAME, upper-cases both
 * parts and answers with a host message.
 */
#include "user_spaces.h"

#include "job.h"
#include "library_store.h"
#include "product_library.h"
#include "refusals.h"

#include <filesystem>
#include <fstream>

namespace kvhost {

namespace {

std::filesystem::path spacePath(const std::string& dataFolder, const std::string& library, const std::string& name)
{
    return std::filesystem::path(dataFolder) / "userspaces" / (library + "." + name);
}

HostCommandOutcome outcome(bool ok, const std::string& id, const std::string& text)
{
    return {ok, {id, static_cast<uint16_t>(ok ? 0 : 40), text, ""}};
}

} // namespace

bool createUserSpace(const std::string& dataFolder, const std::string& library, const std::string& name,
                     std::string& why)
{
    std::error_code error;
    const std::filesystem::path path = spacePath(dataFolder, library, name);
    std::filesystem::create_directories(path.parent_path(), error);
    // Opening for output empties a space that already exists.
    std::ofstream file(path);
    if (!file)
        why = path.string() + " cannot be created";
    return static_cast<bool>(file);
}

HostCommandOutcome deleteUserSpace(Job& job, const std::string& qualified)
{
    const size_t slash = qualified.find('/');
    const std::string library = upper(trimRight(qualified.substr(0, slash)));
    // Without a slash the whole text is the library and the name stays empty.
    const std::string name = slash == std::string::npos ? "" : upper(trimRight(qualified.substr(slash + 1)));
    if (!LibraryStore::validName(library) || !LibraryStore::validName(name))
        return outcome(false, "CPD0078", "Value '" + qualified + "' for parameter USRSPC not a valid name.");
    // Tested before the file is looked for, so a user without authority gets the same answer
    // whether or not the space exists.
    if (!changesProductObjects(job))
        return outcome(false, "CPF2189", notAuthorizedToObject(name, library, "*USRSPC"));
    std::error_code error;
    // With an error_code a file system failure does not throw; it gives false and so this answer
    // too.
    if (!std::filesystem::remove(spacePath(job.config().dataFolder, library, name), error))
        return outcome(false, "CPF2105", "Object " + name + " in " + library + " type *USRSPC not found.");
    return outcome(true, "CPC2191", "Object " + name + " in " + library + " type *USRSPC deleted.");
}

} // namespace kvhost
