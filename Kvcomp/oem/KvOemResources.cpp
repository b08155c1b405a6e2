/*
 * Builds the resource module from which the About box and the splash window take this library's
 * pictures and texts. The string and dialog tables are joined with the bitmap part into one table,
 * which a single module object wraps. KvOemResources hands out that object's address, and the same
 * address is used at destruction to find out which windows still refer to it.
 */
#include "KvOemResources.h"

#include "KvResourceModule.h"
#include "KvlAboutDialog.h"
#include "KvlSplashWindow.h"

#include <iterator>

// A const object has internal linkage by default, so extern is needed to reach the definition in
// another source file.
extern const KvResourcePart kvOemBitmaps;

namespace {

// The ids must agree with those in the branding lookups: the info text at n and its notice at n +
// 1, such as 4000 and 4001. The space after \xa9 also ends the hex escape.
const KvResString kStrings[] = {
    {100, "About %1"},
    {1000, "Kestrova Warehouse Suite\nVersion %1"},
    {1001, "Copyright \xc2\xa9 Kestrova. All rights reserved."},
    {2000, "Ostrane Warehouse Edition\nVersion %1"},
    {2001, "Made for Ostrane by Kestrova."},
    {3000, "Ostrane Data Warehouse\nVersion %1"},
    {3001, "Made for Ostrane by Kestrova."},
    {4000, "Telvar Warehouse Manager\nVersion %1"},
    {4001, "Made for Telvar by Kestrova."},
    {5000, "Dorn Warehouse\nVersion %1"},
    {5001, "Made for Dorn by Kestrova."},
    {5112, "2026 Edition"},
};
const KvResDialog kDialogs[] = {{2, "About"}};
const KvResourcePart kTexts = {
    .strings = kStrings,
    .stringCount = static_cast<int>(std::size(kStrings)),
    .dialogs = kDialogs,
    .dialogCount = static_cast<int>(std::size(kDialogs)),
};
// The list has no count; the null entry marks its end.
const KvResourcePart* const kParts[] = {&kTexts, &kvOemBitmaps, nullptr};
const KvResourceTable kTable = {KV_RESOURCE_TABLE_ABI, kParts};

// The windows of KVAPP may still point at these resources when the library
// is unloaded; they fall back to the program's own.
struct OemResources {
  KvResourceModule module{&kTable, "KVOEMENU"};
  ~OemResources() {
    // Cleared only if it still points here, so that a module set by someone else is kept.
    if (KvlSplashWindow::m_ResInstance == &module) KvlSplashWindow::m_ResInstance = nullptr;
    if (KvlAboutDialog::m_ResInstance == &module) KvlAboutDialog::m_ResInstance = nullptr;
  }
};

}  // namespace

const KvResourceModule* KvOemResources() {
  // Built on the first call; later calls return the same address.
  static OemResources resources;
  return &resources.module;
}
