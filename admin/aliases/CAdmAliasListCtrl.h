#pragma once
// The alias lists: column n shows value n of the row's list item; the
// object column (heading text 4000) shows the key's names in reverse
// order, library first.
#include <KvlListCtrl.h>

#include <functional>

class CAdmAliasListItem;
class QLineEdit;
class QMouseEvent;
class QTimer;

class CAdmAliasListCtrl : public KvlListCtrl {
public:
  explicit CAdmAliasListCtrl(QWidget* parent = nullptr);
  // Alias, description and language of a row; an empty language as "*SYSVAL".
  void GetItemTexts(int row, CString& alias, CString& description, CString& language);
  CAdmAliasListItem* GetItem(int row);
  // Redraws the row's texts and sets its image from its item.
  void RefreshRow(int row);
  // Renaming in place: an edit over the row's alias, 128 characters (30 for
  // a column); Enter commits through m_onRename, Escape abandons it. F2 starts
  // it, and so does a slow second click on the one selected row of a list
  // that takes renames.
  void BeginRename(int row);
  void AbandonRename();
  bool IsRenaming() const { return m_rename != nullptr; }
  QLineEdit* RenameEdit() const { return m_rename; }
  // Called on a double click with a row selected.
  std::function<void()> m_onEdit;
  // The row and its new alias when a rename is committed.
  std::function<void(int row, const CString& alias)> m_onRename;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QString RowText(KvlListItem* item, int column);
  void CommitRename();
  int m_keyColumn = -2;
  QLineEdit* m_rename = nullptr;
  int m_renameRow = -1;
  // The row clicked while it was already the one selected; -1 for none.
  int m_slowClickRow = -1;
  // Waits out the double-click time before a second click renames.
  QTimer* m_slowClick;
};
