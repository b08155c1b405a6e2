/*
 * Brings import files into the console's windows: it fills a preview list, checks the tabs of a
 * first line and passes a file on to the desktop. The splitting into rows and cells is left to the
 * readers that need no window; here files are opened, failures are shown and the cells are wrapped
 * into list items. A load empties the list before it touches the file, so the list's columns must
 * be there beforehand but its rows need not be.
 */
#include "PelImportFile.h"

#include "PelTexts.h"

#include <KvResourceModule.h>
#include <KvlListCtrl.h>
#include <KvlListItem.h>
#include <KvlWinApp.h>

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

// One preview row: its cells by column.
class PelPreviewItem : public KvlListItem {
public:
  // The text is a copy of cell 0, since GetString hands out a reference to it; a row without cells
  // has an empty text.
  explicit PelPreviewItem(std::vector<std::string> cells) : m_cells(std::move(cells)) {
    m_text = m_cells.empty() ? "" : m_cells[0].c_str();
  }
  const CString& GetString() const override { return m_text; }
  void GetString(CString& text) const override { text = m_text; }
  // The reference points to m_scratch, so the next call on the same item overwrites it: copy the
  // value before asking for another column.
  const CString& GetField(long column) override {
    GetField(column, m_scratch);
    return m_scratch;
  }
  BOOL GetField(const char*, CString&) const override { return FALSE; }
  // Returns FALSE both for an empty cell and for a column outside the row; with three cells,
  // column 3 is outside and value becomes empty.
  BOOL GetField(long column, CString& value) const override {
    const bool inside = column >= 0 && column < static_cast<long>(m_cells.size());
    value = inside ? m_cells[column].c_str() : "";
    return inside && !m_cells[column].empty();
  }

private:
  std::vector<std::string> m_cells;
  CString m_text;
  CString m_scratch;
};

std::string Text(UINT id) { return KvResources::LoadString(id).toUtf8().toStdString(); }

// Drawing and the wait cursor for the length of the load.
struct ListLoadScope {
  // The destructor undoes both steps, so an early return from the load also gives back drawing and
  // the cursor.
  explicit ListLoadScope(KvlListCtrl& list) : list(list) {
    list.setUpdatesEnabled(false);
    KvlWinApp::App()->BeginWaitCursor();
  }
  ~ListLoadScope() {
    list.setUpdatesEnabled(true);
    list.viewport()->update();
    KvlWinApp::App()->EndWaitCursor();
  }
  KvlListCtrl& list;
};

}  // namespace

BOOL PelListLoadTextFile(KvlListCtrl& list, const char* path, int rowLimit, BOOL skipFirst, int flagColumn) {
  ListLoadScope scope(list);
  // Emptied before the file is tried: after a failure the list shows no rows of an earlier file.
  KvlListDeleteAllItems(list);
  QFile file(QString::fromUtf8(path));
  // A folder opens on this system but is no file to read.
  if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
    AfxMessageBox(KvResources::LoadString(kPelFileNotOpened).arg(QString::fromUtf8(path)).toUtf8().constData(), MB_OK);
    return FALSE;
  }
  const QByteArray data = file.readAll();
  // readAll has no failure result of its own; without this test a broken read would pass for a
  // short or empty file.
  if (file.error() != QFileDevice::NoError) {
    AfxMessageBox(file.errorString().toUtf8().constData(), MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  const PelFlagTexts flags{Text(kPelLevelRead), Text(kPelLevelManage), Text(kPelLevelExclude)};
  const int columns = std::max(1, list.Model()->columnCount());
  // The reader gets a view into data, which must live until the call is done; the cells it returns
  // are copies. Inserting at the current item count keeps the file's order.
  for (auto& cells : PelReadPreviewRows(std::string_view(data.constData(), data.size()), columns, rowLimit,
                                        skipFirst != FALSE, flagColumn, flags))
    KvlListInsertItem(list, new PelPreviewItem(std::move(cells)), list.GetItemCount(), FALSE);
  return TRUE;
}

BOOL PelCheckTabColumns(QFile& file, int columns, BOOL open, const char* path) {
  if (open) {
    file.setFileName(QString::fromUtf8(path));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) return FALSE;
  }
  // With open unset the file must already be open: the line is read from its present position, and
  // the position stays after that line.
  const QByteArray line = file.readLine();
  const bool failed = file.error() != QFileDevice::NoError;
  if (open) file.close();
  if (failed) {
    AfxMessageBox(file.errorString().toUtf8().constData(), MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  return PelFirstLineHasColumns(std::string_view(line.constData(), line.size()), columns);
}

BOOL PelViewFile(const char* path) {
  QFile file(QString::fromUtf8(path));
  // A folder opens on this system but is no file to view.
  if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
    AfxMessageBox(KvResources::LoadString(kPelCannotOpenFile).arg(file.fileName(), file.errorString()).toUtf8().constData(),
                  MB_OK);
    return FALSE;
  }
  // Opening served only to prove that the file can be read; it is closed again before another
  // program gets it.
  file.close();
  // A file URL needs the full path, so a relative one is made absolute first. TRUE says that the
  // desktop took the request, not that a program shows the file.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath())) ? TRUE : FALSE;
}
