/*
 * Sets up the one application object the control tests share, with its resources, image list and
 * tip manager.
 */
#include "ControlsTestApp.h"

#include "KvResourceModule.h"

#include <QTemporaryDir>
#include <iterator>

extern const KvResourcePart kvFoundationTexts;
extern const KvResourcePart kvTestIcons;

namespace {

const KvResMenuItem kPopup[] = {{0, 0, "Popup"}, {1, 501, "&Open"}, {1, 502, "&Delete"}};
const KvResMenu kMenus[] = {{500, nullptr, kPopup, static_cast<int>(std::size(kPopup))}};
const KvResourcePart kMenuPart = {.menus = kMenus, .menuCount = 1};
const KvResourcePart* const kParts[] = {&kvFoundationTexts, &kvTestIcons, &kMenuPart, nullptr};
const KvResourceTable kTable = {KV_RESOURCE_TABLE_ABI, kParts};

}  // namespace

KvlWinApp* KvControlsApp() {
  // The lambda runs at the first call only; later calls return the same object.
  static KvlWinApp* app = [] {
    static QTemporaryDir config;
    // Must come before the application is made, so that configuration files go to a temporary
    // directory.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Static, because Qt needs argc and argv for as long as the application exists.
    static int argc = 1;
    static char name[] = "KVCTRL_tests";
    static char* argv[] = {name, nullptr};
    auto* made = new KvlWinApp(argc, argv, "Controls");
    static KvResourceModule program(&kTable, "KVCTRL_tests");
    KvResources::SetProgramModule(&program);
    made->InitInstance();
    static KvlSharedImageList images;
    static KvlListItemTipManager tips;
    return made;
  }();
  return app;
}
