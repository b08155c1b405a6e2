// KvlImportQueryObjectDialog: takes over a query object of the host (a
// query-manager query or a query definition) as the text of a select
// statement. The host hears of the chosen object only through the data
// engine's object-list and query-object calls; nothing here writes SQL.
#pragma once

#include "KvsqlExport.h"

#include <CDialog.h>
#include <DataEngineReturnStatus.h>
#include <DulMessageHandler.h>
#include <DulString.h>
#include <mfc/CString.h>

class CWnd;
class DulCatalogInfoComboBox;
class DulDataSource;
class DulHostObjects;
class DulOwnerDrawComboBox;
class DulResultSet;
class DulSelectStatement;
class KvlDialogAttributes;
class QComboBox;

class KVSQL_EXPORT KvlImportQueryObjectDialog : public CDialog {
public:
    enum : UINT { IDD = 67 };
    enum : int {
        IDC_DATA_SOURCE_LABEL = 18593,
        IDC_COLLECTION_LABEL = 18594,
        IDC_QUERY_OBJECT_LABEL = 18595,
        IDC_DATA_SOURCE = 18596,
        IDC_COLLECTION = 18597,
        IDC_QUERY_OBJECT = 18598,
    };
    // Sent by the collection and query-object boxes before their lists drop.
    enum : UINT { kFillCollections = 1353, kFillQueryObjects = 1354 };

    KvlImportQueryObjectDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, CWnd* parent);

    // The expression dialog's apply callback: param is the address of its
    // apply record. 1 accepts the edited text, 0 keeps the dialog open.
    static int ValidateSelectStatement(DulSelectStatement& statement, unsigned long param, CWnd* parent);
    // The host's counted messages as one text; how many were decoded.
    static int FormatText(const CString& coded, CString& text);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    bool event(QEvent* event) override;

private:
    struct ListKey {
        int position = -1;
        DulString filter;
        CString pattern;
    };

    void SelectLastSource();
    BOOL EnableOkButton();
    void SetWaitCursor(bool on);
    void ForgetChosenObject();
    void OnSelchangeDataSource();
    void OnSelchangeCollection(int index);
    void OnChanged();
    void OnSelchangeQueryObject(int index);
    DulDataSource* SelectedSource() const;
    int FillCollections();
    int FillQueryObjects();
    void AddQueryObjects(DulHostObjects& objects);
    bool ShowEngineError(DataEngineReturnStatus status, DulDataSource& source);
    bool MayImportFrom(DulDataSource& source);
    bool GetSelectStatement(DulResultSet& info, CString& sql);
    bool SetStatementText(DulDataSource& source, const CString& sql);
    void Fail();

    KvlDialogAttributes& m_attributes;
    DulSelectStatement& m_statement;
    QComboBox* m_dataSources;
    DulCatalogInfoComboBox* m_collections;
    DulOwnerDrawComboBox* m_queryObjects;
    CString m_dataSourceName;
    CString m_collectionName;
    CString m_queryObjectName;
    DulString m_chosenOwner;
    DulString m_chosenType;
    bool m_waiting = false;
    ListKey m_listKey;
    DulOwnerWindowScope m_ownerWindow;  // a sign-on the lists need is asked over the program's window
};
