#pragma once
// The frame of one open definition: the definition's text above its sample
// rows in a splitter, the hourglass while a command works, and the Source,
// Target and View commands that open the definition's sheets and dialogs.
#include "FrameCommands.h"

#include <CMDIChildWnd.h>

class CGridView;
class CSourceDefinitionSheet;
class CSplitterWnd;
class CTransDefView;
class CTransferDoc;

class CTransferFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CTransferFrame)

public:
  CTransferFrame();

  // The definition view on top (a third), the sample grid below (two thirds).
  BOOL OnCreateClient(CCreateContext* context) override;
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;

  CTransDefView* DefinitionView() const { return m_pDefView; }
  CGridView* GridView() const { return m_pGridView; }
  CSplitterWnd* Splitter() const { return m_pSplitter; }
  CTransferDoc* Document() const;
  BOOL IsBusy() const { return m_nBusy != 0 ? TRUE : FALSE; }
  // The state the enable rules read; all clear without a definition.
  FrameState State() const;

private:
  // Busy (the hourglass) for the life of one command handler.
  class Busy {
  public:
    explicit Busy(CTransferFrame& frame);
    ~Busy();

  private:
    CTransferFrame& m_frame;
  };

  // The source sheet, the SQL text and the host query object
  // (FrameSourceCommands.cpp).
  void OnSourceTables();
  void OnSourceColumns();
  void OnSourceSheet(int page);
  void SourceSheetTaken(CSourceDefinitionSheet& sheet);
  void CheckPlaceHolders();
  void CompareWithTarget();
  // TRUE when the document took the edited text.
  BOOL EditSqlText();
  void OnImportQueryObject();
  // The grid headed by the source columns, without rows.
  void ClearGrid();

  void OnServer(BOOL source);
  void OnRefreshSample();
  void OnTargetSheet(int page);
  void OnTransferStatements(bool before);
  void OnExecutionStatistics();
  // The document changed through a dialog: marked and described again.
  void Changed();

  CSplitterWnd* m_pSplitter = nullptr;
  CTransDefView* m_pDefView = nullptr;
  CGridView* m_pGridView = nullptr;
  int m_nBusy = 0;
};
