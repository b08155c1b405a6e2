/*
 * Holds the small resource table that other test files reach through kvTestTable.
 */
#include "KvResourceTable.h"

#include <iterator>

static const KvResString strings[] = {
    {100, "About %1"},
    {16802, "Please wait"},
};
// The first number is the depth: One and Two, at 2, belong to Recent at 1. A null text makes a
// separator.
static const KvResMenuItem editMenu[] = {
    {0, 0, "&File"},
    {1, 101, "&Open"},
    {1, 0, nullptr},
    {1, 0, "&Recent"},
    {2, 111, "One"},
    {2, 112, "Two"},
    {1, 102, "E&xit"},
    {0, 0, "&Help"},
    {1, 201, "&About"},
};
static const KvResMenu menus[] = {
    {2, "Commands", editMenu, static_cast<int>(std::size(editMenu))},
};
static const KvResDialog dialogs[] = {{2, "About"}};

// A const at namespace scope is local to its file unless declared extern first.
extern const KvResourcePart kvTestPart;
const KvResourcePart kvTestPart = {
    .strings = strings,
    .stringCount = static_cast<int>(std::size(strings)),
    .menus = menus,
    .menuCount = static_cast<int>(std::size(menus)),
    .dialogs = dialogs,
    .dialogCount = static_cast<int>(std::size(dialogs)),
};
static const KvResourcePart* const parts[] = {&kvTestPart, nullptr};
extern const KvResourceTable kvTestTable;
const KvResourceTable kvTestTable = {KV_RESOURCE_TABLE_ABI, parts};
