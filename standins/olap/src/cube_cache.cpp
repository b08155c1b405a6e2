/*
 * Hands out shared read-only cubes, kept by fixture folder, application and database, and loads
 * one again when the fixture's stamp no longer matches. The map and its mutex live inside the
 * lookup function. Loading runs between two short holds of the lock, so a slow read blocks nobody;
 * two callers that miss together both load, and the later store stays.
 */
#include "cube_cache.h"

#include <map>
#include <mutex>

namespace kvolap {

namespace {

struct Kept {
    long long stamp = 0;
    std::shared_ptr<const Cube> cube;
};

// Few servers and databases meet in one process; past this the cache starts over.
constexpr size_t kMostKept = 16;

std::string Folded(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::shared_ptr<const Cube> SharedCube(const ServerFixture& fixture, const std::string& application,
                                       const std::string& database, std::string& why)
{
    static std::mutex lock;
    static std::map<std::string, Kept> kept;
    // A fixture from before stamps (0) is read on every call.
    const long long stamp = fixture.Setting(kStampSetting, 0);
    const std::string key = fixture.Folder() + '\t' + Folded(application) + '\t' + Folded(database);
    {
        const std::lock_guard<std::mutex> hold(lock);
        const auto found = kept.find(key);
        if (stamp != 0 && found != kept.end() && found->second.stamp == stamp)
            return found->second.cube;
    }
    std::optional<Cube> cube = LoadCube(fixture.Database(), application, database, why);
    if (!cube)
        return nullptr;
    auto shared = std::make_shared<const Cube>(std::move(*cube));
    const std::lock_guard<std::mutex> hold(lock);
    // Clearing drops only the cache's own references; a caller's shared_ptr keeps its cube alive.
    if (kept.size() >= kMostKept)
        kept.clear();
    if (stamp != 0)
        kept[key] = Kept{stamp, shared};
    return shared;
}

} // namespace kvolap
