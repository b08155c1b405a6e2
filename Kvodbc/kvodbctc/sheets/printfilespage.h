// The Print Files page of the driver-wide settings sheet: prints the ini
// listings, one data source's log file and the Driver Manager's trace file,
// and deletes a listed log file after asking.
#pragma once

#include "CPropertyPage.h"

#include <QStringList>

class KVOdbcPrintIView;

class PropInP3 : public CPropertyPage {
public:
    enum : UINT { IDD = 1126 };
    enum : int {
        IDC_ODBC_INI = 195, IDC_PRINT = 196, IDC_ODBCINST_INI = 199, IDC_LOG_GROUP = 200, IDC_LOG = 201,
        IDC_LOG_LIST = 202, IDC_HEAD_SOURCES = 204, IDC_HEAD_FILES = 205, IDC_HEAD_SIZE = 206, IDC_TRACE = 208,
        IDC_TRACE_FILE = 209, IDC_REMOVE = 218, IDC_PRINT_SETUP = 230,
    };
    enum : unsigned { IDS_DELETE_FILE = 32, IDS_NOT_DELETED = 33 };
    PropInP3();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillLogFiles();
    void ShowTraceFile();
    void Print();
    void PrintListing(KVOdbcPrintIView& view, const char* file, const QString& listSection);
    void PrintIfNotEmpty(KVOdbcPrintIView& view, const QString& path);
    void RemoveLogFile();
    bool Ticked(int id) const;
    void TellNotDeleted(const QString& path);
    QStringList m_logFiles;  // one per list entry, in list order
};
