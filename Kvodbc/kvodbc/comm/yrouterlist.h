// YRouterList: the catalogue of router kinds that a data source can name:
// display texts, other accepted names, traits and the binding of each kind.
#pragma once

#include <cstdint>

class YRouter;

class YRouterList {
public:
    // Kinds of the display list, in display order; `first` restarts the walk.
    static bool GetNext(bool first, uint16_t* kind, char* name, int32_t size);
    // The display text of a kind; empty and false for a kind without one.
    static bool GetName(uint16_t kind, char* name, int32_t size);
    // Case-insensitive prefix match against the display texts, then the
    // other names; false and kind 0 when nothing matches.
    static bool FindKind(const char* name, uint16_t* kind);
    // A new binding of the kind; null for kinds without one.
    static YRouter* Create(uint16_t kind);
    static YRouter* CreateByName(const char* name);
    static void Destroy(YRouter* router);

    static bool Trait0(uint16_t kind);
    static bool Trait1(uint16_t kind);
    static bool Trait2(uint16_t kind);
    static bool UsesTcpIp(uint16_t kind);
    static bool ListsSystems(uint16_t kind);
    static int32_t SystemNameLimit(uint16_t kind);

    static constexpr uint16_t kTcpIp = 20;
};
