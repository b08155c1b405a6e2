// What the client side of the exchange tests shares: a private runtime folder, a
// conversation that records advised data, requests read as text, and serving the
// exchange until a condition holds.
#pragma once

#include "DulDde.h"
#include "DulDdeConversation.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kvipctest {

inline void UsePrivateRuntimeFolder()
{
    char folder[] = "/tmp/kvipc-test-XXXXXX";
    if (mkdtemp(folder))
        setenv("XDG_RUNTIME_DIR", folder, 1);
}

inline void RemovePrivateRuntimeFolder()
{
    std::filesystem::remove_all(std::getenv("XDG_RUNTIME_DIR"));
}

// Records the text advised for one item.
class Watcher : public DulDdeConversation {
public:
    explicit Watcher(const char* item = "Value") : fItem(item) {}
    BOOL OnAdviseData(const CString&, const CString& item, UINT, void* data) override
    {
        // Names compare without case; the spelling that arrives is the layer's.
        if (item.CompareNoCase(fItem) == 0)
            advised.push_back(static_cast<const char*>(data));
        return 1;
    }
    std::vector<std::string> advised;

private:
    CString fItem;
};

// The data's text, freed; "<none>" when there is none.
inline std::string Text(HDDEDATA data)
{
    if (!data)
        return "<none>";
    std::string text =
        reinterpret_cast<const char*>(DulDdeConversation::DdeAccessData(data, nullptr));
    DulDdeConversation::DdeUnaccessData(data);
    DulDdeConversation::DdeFreeDataHandle(data);
    return text;
}

inline std::string Request(DulDdeConversation& conversation, const char* item,
                           UINT format = CF_TEXT)
{
    HDDEDATA data = nullptr;
    conversation.DdeRequest(data, item, format);
    return Text(data);
}

// Serves the exchange until the condition holds, for at most ten seconds.
template <class Condition>
bool ServeUntil(Condition done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
        DulDde::Dispatch(50);
    return done();
}

}  // namespace kvipctest
