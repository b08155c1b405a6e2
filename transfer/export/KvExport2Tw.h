// The warehouse metadata export's interface: the settings record a host
// program fills and passes to the two entry points, which write the tag file
// (TW_Export) or the table-reference work table (QT_TableSummary).
#pragma once

#include <mfc/CString.h>
#include <mfc/types.h>

#include <atomic>

struct KvlExportSettings
{
    DWORD reserved = 0;
    // Taken over and freed by the export; null after the call.
    void* henv = nullptr;
    CString controlDataSource;
    CString controlUser;
    CString controlPassword;
    CString controlLibrary;
    CString summaryTable;
    CString importArgument1;
    CString importArgument2;
    CString importArgument3;
    CString agentSite;
    CString programAgentSite;
    CString workingDirectory;
    CString logFileName;
    CString tagFileName;
    // The flags may be watched and set from another thread while the export runs.
    std::atomic<BYTE> finished{0};
    std::atomic<BYTE> succeeded{0};
    std::atomic<BYTE> cancel{0};
    CString lastMessage;
    CString errorText;
};

#define KVEXPORT2TW_API __attribute__((visibility("default")))

// Each takes a KvlExportSettings*; 0 on success, 1 on failure.
KVEXPORT2TW_API unsigned int TW_Export(void* settings);
KVEXPORT2TW_API unsigned int QT_TableSummary(void* settings);
