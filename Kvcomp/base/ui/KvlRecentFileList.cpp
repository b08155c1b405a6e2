/*
 * Keeps a fixed number of text slots, newest first and unused ones empty, and carries them between
 * the profile and a menu. ReadList fills the slots, Add and Remove shift them in memory, and
 * WriteList and UpdateMenu must be called afterwards for the profile and the menu to follow. Menu
 * items are recognised by their command numbers, one per slot counting from firstCommand.
 */
#include "KvlRecentFileList.h"

#include "KvProfile.h"
#include "KvQtString.h"
#include "KvResourceModule.h"
#include "KvWindowMessage.h"

#include <QAction>
#include <QMenu>

KvlRecentFileList::KvlRecentFileList(int size, int maxDisplayLength, const char* section, const char* entryFormat)
    : m_size(size > 0 ? size : 1),
      m_maxDisplayLength(maxDisplayLength),
      m_section(section),
      m_entryFormat(entryFormat),
      m_entries(m_size) {}

void KvlRecentFileList::Add(const char* text) {
  // The last slot is the default and is not compared: matching or not, it is the one overwritten.
  // Adding "c" to a, b, c, d gives c, a, b, d; adding "e" gives e, a, b, c.
  int found = m_size - 1;
  for (int i = 0; i < m_size - 1; ++i) {
    if (m_entries[i].CompareNoCase(text) == 0) {
      found = i;
      break;
    }
  }
  for (int i = found; i > 0; --i) m_entries[i] = m_entries[i - 1];
  m_entries[0] = text;
}

void KvlRecentFileList::Remove(int index) {
  if (index < 0 || index >= m_size) return;
  for (int i = index; i < m_size - 1; ++i) m_entries[i] = m_entries[i + 1];
  m_entries[m_size - 1].Empty();
}

void KvlRecentFileList::ReadList() {
  for (int i = 0; i < m_size; ++i) {
    CString entry;
    entry.Format(m_entryFormat, i + 1);
    m_entries[i] = KvToCString(KvProfile::GetString(KvToQString(m_section), KvToQString(entry)));
  }
}

void KvlRecentFileList::WriteList() const {
  for (int i = 0; i < m_size; ++i) {
    CString entry;
    entry.Format(m_entryFormat, i + 1);
    // Removing the profile entry of an empty slot keeps an old text from coming back at the next
    // ReadList.
    if (m_entries[i].IsEmpty())
      KvProfile::RemoveEntry(KvToQString(m_section), KvToQString(entry));
    else
      KvProfile::WriteString(KvToQString(m_section), KvToQString(entry), KvToQString(m_entries[i]));
  }
}

namespace {

// One command item: its status prompt from the command's string, and the
// command sent to target when it is chosen.
QAction* CommandAction(QMenu* menu, const QString& text, UINT command, QObject* target) {
  auto* action = new QAction(text, menu);
  KvSetMenuCommand(action, command);
  action->setStatusTip(KvResources::LoadString(command).section('\n', 0, 0));
  // With target as the connection's context, Qt drops the connection when target is destroyed.
  if (target != nullptr)
    QObject::connect(action, &QAction::triggered, target,
                     [target, command] { KvSendMessage(target, KV_WM_COMMAND, command, 0); });
  return action;
}

}  // namespace

void KvlRecentFileList::UpdateMenu(QMenu* menu, UINT firstCommand, QObject* target) const {
  if (menu == nullptr) return;
  // The list goes where its items were: before the first item after them.
  QAction* after = nullptr;
  bool inList = false;
  for (QAction* action : menu->actions()) {
    const UINT command = KvMenuCommand(action);
    const bool listed = command >= firstCommand && command < firstCommand + m_size;
    // The menu's own text is remembered once, before the deletion below; a text starting with "&1
    // " is taken for an entry this list made.
    if (command == firstCommand && m_original.isEmpty() && !action->text().startsWith("&1 "))
      m_original = action->text();
    if (inList && !listed) {
      after = action;
      break;
    }
    inList = inList || listed;
  }
  // The insertion point was found first, because afterwards nothing marks where the list stood. A
  // null after makes insertAction append.
  DeleteMRUMenuList(menu, firstCommand, 0);
  if (m_entries[0].IsEmpty() && !m_original.isEmpty()) {
    QAction* placeholder = CommandAction(menu, m_original, firstCommand, target);
    placeholder->setEnabled(false);
    menu->insertAction(after, placeholder);
  }
  for (int i = 0; i < m_size && !m_entries[i].IsEmpty(); ++i) {
    QString text = KvToQString(m_entries[i]);
    // With a limit of 30, a longer text becomes "..." and its last 27 characters; limits of 3 or
    // less turn cutting off.
    if (m_maxDisplayLength > 3 && text.size() > m_maxDisplayLength)
      text = "..." + text.right(m_maxDisplayLength - 3);
    // An "&" of the text shows as itself, not as an access key.
    text.replace('&', "&&");
    menu->insertAction(after, CommandAction(menu, QString("&%1 %2").arg(i + 1).arg(text), firstCommand + i, target));
  }
}

void KvlRecentFileList::DeleteMRUMenuList(QMenu* menu, UINT firstCommand, int from) const {
  if (menu == nullptr) return;
  for (QAction* action : menu->actions()) {
    const UINT command = KvMenuCommand(action);
    // With firstCommand 100, from 2 and four slots, commands 102 and 103 go.
    if (command >= firstCommand + from && command < firstCommand + m_size) {
      menu->removeAction(action);
      // An action with another parent is taken out of the menu but left to its owner.
      if (action->parent() == menu) delete action;
    }
  }
}
