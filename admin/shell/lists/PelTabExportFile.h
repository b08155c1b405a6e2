#pragma once
// Writing a console text file of tab-separated lines: an optional header,
// then each source's rows, CR LF at their ends. The file is written whole
// beside its place and renamed over it, so a failed write leaves the old
// file as it was; appending copies its lines first.
#include "PelExport.h"

#include <mfc/afx.h>

#include <vector>

// One result set as the writer reads it.
class PelTabExportSource {
public:
  virtual ~PelTabExportSource() = default;
  virtual int RecordCount() = 0;
  // The line of the row at index; FALSE when the row is not written.
  virtual BOOL LineAt(int index, CString& line) = 0;
  virtual BOOL Header(CString& line) = 0;
  // Moves the warnings gathered while making lines into out.
  virtual void TakeWarnings(CStringArray& out) = 0;
};

// A source over any result data that offers the export calls.
template <class Data>
class PelTabExportRows final : public PelTabExportSource {
public:
  explicit PelTabExportRows(Data* data) : m_data(data) {}
  int RecordCount() override { return m_data->GetRecordCount(); }
  BOOL LineAt(int index, CString& line) override {
    m_data->MoveTo(index, 1);
    return m_data->GetExportLine(line);
  }
  BOOL Header(CString& line) override { return m_data->GetExportHeader(line); }
  void TakeWarnings(CStringArray& out) override { m_data->TakeExportWarnings(out); }

private:
  Data* m_data;
};

// The message ids each file kind shows.
struct PelTabExportTexts {
  int appendOtherForm = 0;  // %1 the path; asks Yes/No
  int replaceFile = 0;      // %1 the path; asks Yes/No
  int writeFailed = 0;      // %1 the path, %2 the reason
  int linesWritten = 0;     // %1 lines written, %2 lines in the file
};

struct PelTabExportRequest {
  CString file;
  bool append = false;
  bool headings = false;
  // The columns a file of this kind has; an append to a file with fewer asks first.
  int fields = 0;
  PelTabExportTexts texts;
  // The header comes from the first source.
  std::vector<PelTabExportSource*> sources;
};

// Asks what the request needs asked (append to a file of another form,
// replace a file), writes, and reports the lines written; FALSE when
// refused or failed, with the message shown.
PEL_EXPORT BOOL PelExportTabFile(const PelTabExportRequest& request, CStringArray& warnings);
