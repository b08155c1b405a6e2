#include "KvlRecentFileList.h"

#include "KvProfile.h"
#include "KvQtString.h"
#include "KvResourceModule.h"

#include <QAction>
#include <QMenu>

KvlRecentFileList::KvlRecentFileList(int size, int maxDisplayLength, const char* section, const char* entryFormat)
    : m_size(size > 0 ? size : 1),
      m_maxDisplayLength(maxDisplayLength),
      m_section(section),
      m_entryFormat(entryFormat),
      m_entries(m_size) {}

void KvlRecentFileList::Add(const char* text) {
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
    if (m_entries[i].IsEmpty())
      KvProfile::RemoveEntry(KvToQString(m_section), KvToQString(entry));
    else
      KvProfile::WriteString(KvToQString(m_section), KvToQString(entry), KvToQString(m_entries[i]));
  }
}

void KvlRecentFileList::UpdateMenu(QMenu* menu, UINT firstCommand) const {
  if (menu == nullptr) return;
  DeleteMRUMenuList(menu, firstCommand, 0);
  for (int i = 0; i < m_size && !m_entries[i].IsEmpty(); ++i) {
    QString text = KvToQString(m_entries[i]);
    if (m_maxDisplayLength > 3 && text.size() > m_maxDisplayLength)
      text = "..." + text.right(m_maxDisplayLength - 3);
    QAction* action = menu->addAction(QString("&%1 %2").arg(i + 1).arg(text));
    KvSetMenuCommand(action, firstCommand + i);
  }
}

void KvlRecentFileList::DeleteMRUMenuList(QMenu* menu, UINT firstCommand, int from) const {
  if (menu == nullptr) return;
  for (QAction* action : menu->actions()) {
    const UINT command = KvMenuCommand(action);
    if (command >= firstCommand + from && command < firstCommand + m_size) {
      menu->removeAction(action);
      if (action->parent() == menu) delete action;
    }
  }
}
