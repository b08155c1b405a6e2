#include "AdmAliasExportFile.h"

#include "AdmAliasTexts.h"
#include "CAdmAliasResultData.h"

#include <KvResourceModule.h>
#include <PelImportFile.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mfc/KvHooks.h>

namespace {

constexpr int kAliasFields = 5;

QString Path(const CString& file) { return QString::fromUtf8(static_cast<const char*>(file)); }

int CountLines(const QByteArray& data) {
  if (data.isEmpty()) return 0;
  return static_cast<int>(data.count('\n')) + (data.endsWith('\n') ? 0 : 1);
}

BOOL WriteFailed(const CString& file, const QString& reason) {
  const QString text = KvResources::LoadString(kAdmAliasWriteFailed).arg(Path(file), reason.left(255));
  AfxMessageBox(text.toUtf8().constData(), MB_OK | MB_ICONSTOP);
  return FALSE;
}

// A line in the file's own form: CR LF at its end.
QByteArray OnDisk(const CString& line) {
  QByteArray bytes(static_cast<const char*>(line), line.GetLength());
  if (bytes.endsWith('\n')) bytes.chop(1);
  return bytes + "\r\n";
}

}  // namespace

BOOL AdmAliasExportFile(const AdmAliasExportRequest& request, CStringArray& warnings) {
  const QString path = Path(request.file);
  const QFileInfo info(path);
  if (info.isDir()) return WriteFailed(request.file, QFile::tr("It is a folder."));
  QByteArray existing;
  if (info.exists() && info.size() > 0) {
    QFile old(path);
    if (request.append) {
      if (!PelCheckTabColumns(old, kAliasFields, TRUE, request.file)) {
        const QString ask = KvResources::LoadString(kAdmAliasAppendOtherForm).arg(path);
        if (AfxMessageBox(ask.toUtf8().constData(), MB_YESNO | MB_DEFBUTTON2) != IDYES) return FALSE;
      }
      if (!old.open(QIODevice::ReadOnly)) return WriteFailed(request.file, old.errorString());
      existing = old.readAll();
      if (!existing.isEmpty() && !existing.endsWith('\n')) existing += "\r\n";
    } else {
      const QString ask = KvResources::LoadString(kAdmAliasReplaceFile).arg(path);
      if (AfxMessageBox(ask.toUtf8().constData(), MB_YESNO | MB_DEFBUTTON2) != IDYES) return FALSE;
    }
  }
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return WriteFailed(request.file, out.errorString());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  out.write(existing);
  int written = 0;
  CString line;
  if (!request.append && request.headings && !request.results.empty() && request.results[0]->GetExportHeader(line))
    out.write(OnDisk(line));
  for (CAdmAliasResultData* data : request.results) {
    for (int i = 0; i < data->GetRecordCount(); ++i) {
      data->MoveTo(i, 1);
      if (!data->GetExportLine(line)) continue;
      out.write(OnDisk(line));
      ++written;
    }
    data->TakeExportWarnings(warnings);
  }
  const bool committed = out.commit();
  QApplication::restoreOverrideCursor();
  if (!committed) return WriteFailed(request.file, out.errorString());
  const QString done = KvResources::LoadString(kAdmAliasLinesWritten)
                           .arg(written)
                           .arg(CountLines(existing) + written);
  AfxMessageBox(done.toUtf8().constData(), MB_OK | MB_ICONINFORMATION);
  return TRUE;
}
