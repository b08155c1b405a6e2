#pragma once
// The definition view: the document's description as read-only plain text
// in the preferences' font, printed (or previewed) with margins of three
// quarters of an inch.
#include <CView.h>

class QPlainTextEdit;
class QPrinter;

class CTransDefView : public CView {
  DECLARE_DYNCREATE(CTransDefView)

public:
  enum : UINT { ID_FILE_PRINT = 57607, ID_FILE_PRINT_DIRECT = 57608, ID_FILE_PRINT_PREVIEW = 57609 };

  CTransDefView();

  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;

  // The description on the printer's pages, never read as markup.
  void PrintTo(QPrinter& printer) const;
  QPlainTextEdit* Text() const { return m_text; }

private:
  void OnFilePrint(bool ask);
  void OnFilePrintPreview();

  QPlainTextEdit* m_text;
};
