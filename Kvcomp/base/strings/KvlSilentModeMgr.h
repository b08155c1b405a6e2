// The process-wide switch that turns message boxes into collected messages
// for unattended runs; the collected texts are handed back on request.
#pragma once

#include <mfc/CString.h>

#include <vector>

class KvlSilentModeMgr {
public:
    // The process's instance, made on first use and deleted at exit.
    static KvlSilentModeMgr* Instance();

    virtual ~KvlSilentModeMgr();

    void SetSilentMode(BOOL silent);
    BOOL IsSilentMode() const;

    void AddMessage(const char* text);
    int NumberOfMessages() const;
    CString GetMessageAt(int index) const;
    // All messages in order, two line feeds between neighbours.
    const CString& GetFormattedMessages();
    void ClearMessages();

protected:
    KvlSilentModeMgr();

private:
    std::vector<CString> fMessages;
    CString fFormatted;
    BOOL fSilent = FALSE;
};
