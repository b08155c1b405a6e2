#pragma once
// A most-recently-used list of plain texts, kept in the program's profile
// (section "Recent File List", entries File1, File2, ...) and shown as
// numbered menu commands.
#include <mfc/afx.h>

#include <QString>

#include <vector>

class QAction;
class QMenu;
class QObject;

class KvlRecentFileList {
public:
  KvlRecentFileList(int size = 4, int maxDisplayLength = 30, const char* section = "Recent File List",
                    const char* entryFormat = "File%d");

  // Makes text entry 0, moving the entries above its old place (or all but
  // the last) down by one; texts compare ignoring case.
  void Add(const char* text);
  void Remove(int index);
  int GetSize() const { return m_size; }
  // Entry index, empty when unused.
  const CString& operator[](int index) const { return m_entries[index]; }

  void ReadList();
  void WriteList() const;
  // Puts the used entries into menu as commands firstCommand, firstCommand+1,
  // ... with texts "&1 text" cut to the display length, where the list's
  // items stood (else at the end); each sends KV_WM_COMMAND to target when
  // chosen. An empty list leaves its first item disabled, as the menu first
  // named it ("Recent File").
  void UpdateMenu(QMenu* menu, UINT firstCommand, QObject* target = nullptr) const;
  // Deletes the commands firstCommand+from up to firstCommand+size-1 from menu.
  void DeleteMRUMenuList(QMenu* menu, UINT firstCommand, int from) const;

private:
  int m_size;
  int m_maxDisplayLength;
  CString m_section;
  CString m_entryFormat;
  std::vector<CString> m_entries;
  // The text of the menu's own first item, shown while the list is empty.
  mutable QString m_original;
};
