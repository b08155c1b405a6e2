#pragma once
// The base of the editors' export dialogs: a file name with a browse
// button, whether to append, whether to write headings, all remembered in
// the profile; OK only with a file name, and Cancel keeps what the controls
// show. Each kind names its controls, remembered values and texts.
#include "PelDialog.h"

#include <mfc/afx.h>

// What one kind of export dialog is made of.
struct PelExportDlgLayout {
  int fileLabel, file, browse, append, headings;  // control ids
  const char* fileKey;                            // remembered values, section PreviousValues
  const char* appendKey;
  const char* headingsKey;
  UINT titleText;     // the browse window's and the warnings' caption
  UINT fileTypeText;  // the name of the text files in the browse window
};

class PEL_EXPORT PelExportDlg : public PelDialog {
public:
  PelExportDlg(UINT templateId, const PelExportDlgLayout& layout, QWidget* parent);
  ~PelExportDlg() override;
  BOOL OnInitDialog() override;
  // Writes the file and lists the warnings written with it; FALSE when refused or failed.
  BOOL Export();
  CString m_strFileName;
  int m_bAppend = 0;
  int m_bWriteHeadings = 0;

protected:
  // Writes the file as the fields ask; FALSE when refused or failed.
  virtual BOOL WriteFile(CStringArray& warnings) = 0;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  // Reads the controls, then cancels.
  void OnCancel() override;
  // Reads the controls and enables OK only when a file name is entered.
  void UpdateOkButton();

private:
  void Browse();
  const PelExportDlgLayout m_layout;
};
