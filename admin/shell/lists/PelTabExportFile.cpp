/*
 * Exports the rows of several sources into one text file. It first settles what may stop the
 * export: a folder at the path, an existing file of another form, or a refusal to replace. The old
 * lines, if appending, and then the new ones go into a QSaveFile, so the target changes only at
 * commit. Warnings are collected source by source, and a message closes the run.
 */
#include "PelTabExportFile.h"

#include "PelImportFile.h"

#include <KvResourceModule.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mfc/KvHooks.h>

namespace {

QString ExportPath(const CString& file) { return QString::fromUtf8(static_cast<const char*>(file)); }

// A last line without a line feed still counts: "a\nb" and "a\nb\n" both give 2.
int CountFileLines(const QByteArray& data) {
  if (data.isEmpty()) return 0;
  return static_cast<int>(data.count('\n')) + (data.endsWith('\n') ? 0 : 1);
}

// Always returns FALSE, so callers can return its result directly. Both texts go into one arg
// call, which keeps a "%2" inside the path from being replaced by the reason.
BOOL ExportFailed(const PelTabExportRequest& request, const QString& reason) {
  const QString text =
      KvResources::LoadString(request.texts.writeFailed).arg(ExportPath(request.file), reason.left(255));
  AfxMessageBox(text.toUtf8().constData(), MB_OK | MB_ICONSTOP);
  return FALSE;
}

// No is the default button, so pressing Enter without reading does not overwrite or append.
bool ExportConfirmed(int textId, const QString& path) {
  const QString ask = KvResources::LoadString(textId).arg(path);
  return AfxMessageBox(ask.toUtf8().constData(), MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

// A line in the file's own form: CR LF at its end.
QByteArray OnDiskLine(const CString& line) {
  QByteArray bytes(static_cast<const char*>(line), line.GetLength());
  if (bytes.endsWith('\n')) bytes.chop(1);
  return bytes + "\r\n";
}

}  // namespace

BOOL PelExportTabFile(const PelTabExportRequest& request, CStringArray& warnings) {
  const QString path = ExportPath(request.file);
  const QFileInfo info(path);
  if (info.isDir()) return ExportFailed(request, QFile::tr("It is a folder."));
  QByteArray existing;
  // A missing or empty file has nothing to lose, so no question is asked.
  if (info.exists() && info.size() > 0) {
    QFile old(path);
    if (request.append) {
      if (!PelCheckTabColumns(old, request.fields, TRUE, request.file) &&
          !ExportConfirmed(request.texts.appendOtherForm, path))
        return FALSE;
      if (!old.open(QIODevice::ReadOnly)) return ExportFailed(request, old.errorString());
      existing = old.readAll();
      // Closes an unfinished last line, so the first appended row does not run on from it.
      if (!existing.isEmpty() && !existing.endsWith('\n')) existing += "\r\n";
    } else if (!ExportConfirmed(request.texts.replaceFile, path)) {
      return FALSE;
    }
  }
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return ExportFailed(request, out.errorString());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  out.write(existing);
  int written = 0;
  CString line;
  if (!request.append && request.headings && !request.sources.empty() && request.sources[0]->Header(line))
    out.write(OnDiskLine(line));
  for (PelTabExportSource* source : request.sources) {
    for (int i = 0; i < source->RecordCount(); ++i) {
      // A row the source declines is neither written nor counted.
      if (!source->LineAt(i, line)) continue;
      out.write(OnDiskLine(line));
      ++written;
    }
    // Taken after the rows, because making the lines is what gathers the warnings.
    source->TakeWarnings(warnings);
  }
  // The writes above need no checks of their own: QSaveFile remembers a write error and commit
  // then fails, leaving the old file in place.
  const bool committed = out.commit();
  // The wait cursor is taken off before either message box appears.
  QApplication::restoreOverrideCursor();
  if (!committed) return ExportFailed(request, out.errorString());
  const QString done =
      KvResources::LoadString(request.texts.linesWritten).arg(written).arg(CountFileLines(existing) + written);
  AfxMessageBox(done.toUtf8().constData(), MB_OK | MB_ICONINFORMATION);
  return TRUE;
}
