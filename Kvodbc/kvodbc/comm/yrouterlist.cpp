/*
 * Maps router kinds to names, traits and binding classes through one constant table. Names are
 * resolved to a kind by FindKind, and Create turns the kind into a router that the caller releases
 * through Destroy. The only changing state is the position of the GetNext walk.
 */
#include "yrouterlist.h"

#include "languagelibrary.h"
#include "yappcrouter.h"
#include "ytcprouter.h"

#include <cstring>
#include <strings.h>

namespace {

struct RouterKind {
    uint16_t kind;
    int32_t displayText;  // 0: none
    int32_t otherNames[2];
    // Bits tested by the Trait functions, UsesTcpIp and ListsSystems. Kind 20 has 49 (0x31), so
    // UsesTcpIp and Trait0 are true; kind 15 has 82 (0x52), so ListsSystems and Trait1 are.
    uint8_t traits;
};

constexpr RouterKind kKinds[] = {
    {1, 0, {0, 0}, 13},         {2, 0, {0, 0}, 9},          {11, 0, {16414, 0}, 0},
    {12, 0, {16415, 0}, 0},     {13, 0, {16416, 0}, 0},     {14, 16429, {16417, 16419}, 29},
    {15, 16430, {0, 0}, 82},    {17, 16432, {16418, 0}, 0}, {18, 16434, {0, 0}, 29},
    {19, 16433, {0, 0}, 25},    {20, 16435, {0, 0}, 49},
};

// The display list; the enumeration for the setup pages offers its first five.
constexpr uint16_t kDisplayOrder[] = {18, 19, 15, 20, 14, 17};
constexpr size_t kEnumerated = 5;

const RouterKind* Find(uint16_t kind)
{
    for (const RouterKind& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

uint8_t Traits(uint16_t kind)
{
    const RouterKind* k = Find(kind);
    return k ? k->traits : 0;
}

// The typed name may be shorter than the stored text but not longer. An empty name is refused, as
// it would match everything.
bool PrefixMatches(const char* name, int32_t textId)
{
    char text[128];
    if (textId == 0 || LoadDriverString(textId, text, sizeof text) == 0)
        return false;
    size_t n = std::strlen(name);
    return n > 0 && n <= std::strlen(text) && strncasecmp(name, text, n) == 0;
}

// One position per thread, so walks on different threads do not disturb each other.
thread_local size_t t_nextDisplay = 0;

} // namespace

bool YRouterList::GetNext(bool first, uint16_t* kind, char* name, int32_t size)
{
    if (first)
        t_nextDisplay = 0;
    // Stops after 18, 19, 15, 20 and 14; kind 17 is never offered, though FindKind accepts it.
    if (t_nextDisplay >= kEnumerated)
        return false;
    uint16_t k = kDisplayOrder[t_nextDisplay++];
    if (kind)
        *kind = k;
    GetName(k, name, size);
    return true;
}

bool YRouterList::GetName(uint16_t kind, char* name, int32_t size)
{
    if (name && size > 0)
        name[0] = '\0';
    const RouterKind* k = Find(kind);
    if (!k || k->displayText == 0)
        return false;
    return name && size > 0 && LoadDriverString(k->displayText, name, size) > 0;
}

bool YRouterList::FindKind(const char* name, uint16_t* kind)
{
    if (kind)
        *kind = 0;
    if (!name || !*name)
        return false;
    // All display texts are tried before any other name, so a display match in a late row beats
    // another name in an early one. Within a pass the first row wins, which makes table order
    // matter for short prefixes.
    for (const RouterKind& k : kKinds)
        if (PrefixMatches(name, k.displayText)) {
            if (kind)
                *kind = k.kind;
            return true;
        }
    for (const RouterKind& k : kKinds)
        for (int32_t other : k.otherNames)
            if (PrefixMatches(name, other)) {
                if (kind)
                    *kind = k.kind;
                return true;
            }
    return false;
}

YRouter* YRouterList::Create(uint16_t kind)
{
    switch (kind) {
    case 20: return new YTcpRouter;
    case 1:
    case 14:
    case 18: return new YAppcVerbRouter(kind);
    case 2:
    case 19: return new YCpicRouter(kind);
    case 15: return new YEhnAppcRouter;
    // Kinds such as 11 and 17 have names but no binding, so CreateByName can return null even for
    // a name that was found.
    default: return nullptr;
    }
}

YRouter* YRouterList::CreateByName(const char* name)
{
    uint16_t kind = 0;
    return FindKind(name, &kind) ? Create(kind) : nullptr;
}

void YRouterList::Destroy(YRouter* router) { delete router; }

bool YRouterList::Trait0(uint16_t kind) { return Traits(kind) & 0x01; }
bool YRouterList::Trait1(uint16_t kind) { return Traits(kind) & 0x02; }
bool YRouterList::Trait2(uint16_t kind) { return Traits(kind) & 0x04; }
bool YRouterList::UsesTcpIp(uint16_t kind) { return Traits(kind) & 0x20; }
bool YRouterList::ListsSystems(uint16_t kind) { return Traits(kind) & 0x40; }
int32_t YRouterList::SystemNameLimit(uint16_t kind) { return kind == kTcpIp ? 256 : 8; }
