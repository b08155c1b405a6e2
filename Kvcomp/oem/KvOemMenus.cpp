/*
 * Trims a program's menus according to edition, program and menu. KvOemUpdateMenus splits its menu
 * argument into an id or a name and picks a branch, which passes lists of removals to Remove. Each
 * list runs strictly in order, and a position refers to the items still present at that moment, so
 * reordering a list changes what it removes. Submenus that are absent come back from Sub as null
 * and are skipped by the helpers.
 */
#include "KvOemMenus.h"

#include "KvOemEditions.h"
#include "KvResourceModule.h"

#include <QAction>
#include <QMenu>
#include <cstdint>
#include <initializer_list>

namespace {

// One removal: by position (counted after the earlier removals) or by command.
struct Removal {
  bool byCommand;
  // A 0-based position in the menu, or a command number, depending on byCommand.
  int value;
};
Removal P(int position) { return {false, position}; }
Removal C(int command) { return {true, command}; }

// The popup at 1-based number n of menu, or null.
QMenu* Sub(QMenu* menu, int n) {
  if (menu == nullptr || n < 1 || n > menu->actions().size()) return nullptr;
  // Also null when the item is a plain command rather than a popup.
  return menu->actions()[n - 1]->menu();
}

// Searches depth first and returns the first match, so a removal by command can reach into nested
// submenus. Items that open a submenu are not matched themselves.
QAction* FindCommand(QMenu* menu, unsigned command) {
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator() && action->menu() == nullptr && KvMenuCommand(action) == command) return action;
    if (action->menu() != nullptr)
      if (QAction* inner = FindCommand(action->menu(), command)) return inner;
  }
  return nullptr;
}

bool HasCommand(QMenu* menu, unsigned command) { return menu != nullptr && FindCommand(menu, command) != nullptr; }

void RemoveAction(QAction* action) {
  // The list is returned by value, so taking the action out of a menu does not disturb the loop.
  for (QObject* widget : action->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(widget)) menu->removeAction(action);
}

// Commands that are not found and positions past the end are skipped. Positions are listed from
// high to low so that one removal does not shift the next: {P(3), P(2)} takes the original items 3
// and 2, while {P(2), P(3)} would take 2 and 4.
void Remove(QMenu* menu, std::initializer_list<Removal> removals) {
  if (menu == nullptr) return;
  for (const Removal& r : removals) {
    if (r.byCommand) {
      if (QAction* action = FindCommand(menu, static_cast<unsigned>(r.value))) RemoveAction(action);
    } else if (r.value >= 0 && r.value < menu->actions().size()) {
      menu->removeAction(menu->actions()[r.value]);
    }
  }
}

// The first two items open dialogs in these editions: their texts gain "..."
// and they take the dialogs' commands.
void ReplaceFirstTwo(QMenu* menu) {
  // Every call appends the dots again, so this must run once per menu. A menu with a single item
  // gets only the first command.
  if (menu == nullptr) return;
  const unsigned commands[2] = {33067, 33071};
  for (int i = 0; i < 2 && i < menu->actions().size(); ++i) {
    QAction* action = menu->actions()[i];
    action->setText(action->text() + "...");
    KvSetMenuCommand(action, commands[i]);
  }
}

void RemoveFifthOfMenu3(QMenu* menu) {
  // Commands and positions depend on each other here: if 33100 stands before position 14, its
  // removal makes P(14) take the original item 15.
  Remove(menu, {C(33100), P(14), C(32884), P(8), C(32854), C(32853), P(5), C(32856), C(32855), P(2), C(32852)});
}

void UpdateQueryMenu(unsigned id, QMenu* menu) {
  switch (id) {
    case 2:
      Remove(Sub(menu, 1), {P(3)});
      ReplaceFirstTwo(Sub(menu, 1));
      // Removals work inside the submenus and leave the top level alone, so the numbers given to
      // Sub stay valid throughout.
      Remove(Sub(menu, 2), {P(5), C(33099), P(1), C(32841)});
      Remove(Sub(menu, 3), {P(5), P(4), P(3), C(32857), C(33092), C(33064)});
      break;
    case 3: {
      QMenu* first = Sub(menu, 1);
      // Must be worked out before anything is removed, because the removals below take 33077
      // itself away. When the fourth item is another command, only the fifth submenu is trimmed.
      const bool full = first != nullptr && first->actions().size() > 3 && KvMenuCommand(first->actions()[3]) == 33077;
      if (full) {
        Remove(first, {C(33079), C(33078), C(33077)});
        ReplaceFirstTwo(first);
        Remove(Sub(menu, 3), {P(5), C(33099), P(1), C(32841)});
      }
      RemoveFifthOfMenu3(Sub(menu, 5));
      if (full) Remove(Sub(menu, 7), {P(5), P(4), P(3), C(32857), C(33092), C(33064)});
      break;
    }
    case 263: Remove(Sub(menu, 1), {C(33070), C(33069), C(33068), C(33122)}); break;
    case 264: Remove(Sub(menu, 1), {C(33077)}); break;
    case 275: Remove(Sub(menu, 1), {C(33078)}); break;
    case 276: Remove(Sub(menu, 1), {C(33098)}); break;
    default: break;
  }
}

void UpdateReportMenu(DWORD edition, const QString& name, unsigned id, QMenu* menu) {
  // A call with a menu id arrives with an empty name, so it matches neither name and falls to the
  // id check at the end.
  if (name.compare("NoReportOpen", Qt::CaseInsensitive) == 0) {
    Remove(Sub(Sub(menu, 1), 1), {P(2)});
    Remove(Sub(menu, 1), {P(3), P(2)});
    Remove(Sub(menu, 2), {P(5), P(4), P(1), P(0)});
    Remove(Sub(menu, 4), {P(3)});
  } else if (name.compare("Commands", Qt::CaseInsensitive) == 0) {
    Remove(Sub(Sub(menu, 1), 1), {P(2)});
    Remove(Sub(menu, 1), {P(8), P(3), P(2)});
    Remove(Sub(menu, 3), {P(16), P(15), P(1), P(0)});
    QMenu* fifth = Sub(menu, 5);
    if (edition == kOemTelvar) {
      // Of 20 items, the original positions 0, 8, 10 and 13 to 19 remain.
      Remove(fifth, {P(12), P(11), P(9), P(7), P(6), P(5), P(4), P(3), P(2), P(1)});
    } else if (HasCommand(fifth, 367)) {
      Remove(fifth, {C(367), P(11), P(7), P(5), P(2), C(341), C(342), C(343), C(344), C(367), C(363)});
    }
    Remove(Sub(menu, 8), {P(11)});
  } else if (id == 606) {
    Remove(menu, {C(606)});
  }
}

}  // namespace

void KvOemUpdateMenus(DWORD edition, const QString& program, const char* menu, QMenu* handle) {
  if (handle == nullptr) return;
  const auto value = reinterpret_cast<std::uintptr_t>(menu);
  // A null menu gives id 0 and an empty name, which no branch acts on. Values up to 0xFFFF are
  // numbers and must not be read as text.
  const unsigned id = value <= 0xFFFF ? static_cast<unsigned>(value) : 0;
  const QString name = value > 0xFFFF ? QString::fromUtf8(menu) : QString();
  switch (edition) {
    case kOemOstrane:
    case kOemPartner: return;
    case kOemTelvar:
    case kOemDorn:
      if (program == "orvel" && id != 0) UpdateQueryMenu(id, handle);
      if (program == "orvelpro") UpdateReportMenu(edition, name, id, handle);
      return;
    default:
      // Applies whatever the program is, and takes the fourth item of the popup that opens the
      // first submenu.
      if (name.compare("NoReportOpen", Qt::CaseInsensitive) == 0 || name.compare("Commands", Qt::CaseInsensitive) == 0)
        Remove(Sub(Sub(handle, 1), 1), {P(3)});
      return;
  }
}
