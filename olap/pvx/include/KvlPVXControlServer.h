// One analysis server of the user's list and its server session: the entry's
// values, the login (given values, the shared login cache), the log-off, and
// the process-wide binding of PVAPI32.so that every session holds once.
#pragma once

#include "KvpvxExport.h"
#include "KvlServerFile.h"
#include "pvapi32.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>
#include <mfc/Lists.h>
#include <mfc/Maps.h>

#include <cstdint>

class KVPVX_EXPORT KvlPVXControlServer {
public:
    // From a list entry ("I;name;address;port;packet size;time-out"): the
    // name is the subkey's, the parts from 2 on give the rest.
    KvlPVXControlServer(const char* name, const char* entry);
    KvlPVXControlServer(const char* name, const char* address, const char* port, const char* packetSize,
                        const char* timeout);
    // Does not log off: the manager's DisconnectAll does that.
    ~KvlPVXControlServer();
    KvlPVXControlServer(const KvlPVXControlServer&) = delete;
    KvlPVXControlServer& operator=(const KvlPVXControlServer&) = delete;

    const CString& ServerName() const { return fServerName; }
    const CString& IpAddress() const { return fAddress; }
    const CString& Port() const { return fPort; }
    const CString& PacketSize() const { return fPacketSize; }
    const CString& Timeout() const { return fTimeout; }
    const CString& Metadata() const { return fMetadata; }
    const char* UserName() const { return fUserName; }
    const CString& Password() const { return fPassword; }
    CMapStringToPtr& ModelList() { return fModelList; }
    void SetValues(const char* address, const char* port, const char* packetSize, const char* timeout);

    bool IsConnected() const;
    // 0 connected, -1 failed or cancelled.
    int Login(const char* user, const char* password);
    // 0 when the session ended cleanly (or there was none), -1 otherwise.
    int Logoff();
    // The instance handle of the session; 0 without one.
    int32_t Instance() const { return fInstance; }

    static bool Attach();
    static bool Detach();
    static bool IsAttached();

    // Commands of a connected object: 0, or the client library's non-zero
    // result, a status record's severity, or -1 (a reply that does not read,
    // an item holding GS, no connection). Paths are '\' or '/' separated.
    int ListFolders(const char* path, const char* pattern, CPtrArray& files);
    static void FreeFiles(CPtrArray& files);
    int CreateFolder(const char* path, KvlServerFileSecurity security);
    int Rename(const char* from, const char* to);
    int Delete(const char* path);
    // user: the logged-in user when null.
    int SetSecurity(const char* path, KvlServerFileSecurity security, const char* user);
    int GetSecurity(KvlServerFileSecurity& security, const char* path, const char* user);
    // Non-zero when the object exists; 0 on any failure.
    int Exists(const char* path);
    // The server's value for name ("VERSION", "CRT_SQ", "CRT_MOD"); empty on failure.
    CString GetEnvInfo(const char* name);
    // data: a new buffer the caller frees with delete[].
    int OpenFile(const char* path, CString& check, BYTE** data, long& length);
    // check: from OpenFile or the last save ("0" overwrites); reply gets the new one.
    int SaveFile(const char* path, const char* check, BYTE* data, long length, int flag, CString& reply,
                 KvlServerFileSecurity security, const char* textA, const char* pathB, const char* metadata);

    // Schedules and published metadata; the records are the caller's to delete.
    int AddScheduleInstance(CString& name, const CMapStringToString& schedule, const CMapStringToString& variables,
                            const char* metadata);
    int UpdateScheduleInstance(const CString& name, const CMapStringToString& schedule,
                               const CMapStringToString& variables, const char* metadata);
    int RemoveScheduleInstance(const CString& name);
    int GetInstanceInfo(const CString& name, CMapStringToString& schedule, CMapStringToString& variables,
                        CString& metadata);
    int ListScheduleInstances(const CMapStringToString& filter, CPtrList& instances);
    int ListScheduleHosts(const CString& text, CPtrList& hosts);
    int ExecuteScheduleInstance(const CString& name);
    int GetInstanceMessages(const CString& name, CPtrList& messages);
    int GetInstanceTraces(const CString& name, CPtrList& traces);
    int ClearInstanceTraces(const CString& name);
    int GetMetadata(const char* path, CString& text, CStringArray& names);
    int UpdateMetadata(const char* path, int flag, const char* text);
    // Logs in first when needed; the text is kept for this user's session.
    bool GetRootMetadata(CString& text, CStringArray* names);

    // Models and lookups of the group "Kestrova_Group": 0 or -1. A name or
    // path holding GS, CR or LF, a model name over 35 bytes or a column over
    // 99 fails before anything is sent.
    int ListModels(CMapStringToString& models);
    int ListLookups(CMapStringToString& lookups);
    int AddModelEntry(const char* name, const char* definitionPath, CStringArray& columns);
    int AddLookupEntry(const char* name, const char* definitionPath);
    int RemoveModelEntry(const char* name);
    int RemoveLookupEntry(const char* name);

    static CString ConvertToServer(const char* path);
    static CString ConvertToClient(const char* path);
    static CString FormatStream(const CMapStringToString& map);
    static CString FormatStream(const CStringArray& array);

protected:
    int LoginEx(const char* user, const char* password);
    // The model's default record, then one per column: the server's where
    // it holds one, else a new one; records has room for columns + 1.
    void GetFormats(CString& model, CStringArray& columns, PVAPI_DATAFORMAT_T* records);
    bool SaveFormats(CString& model, PVAPI_DATAFORMAT_T* records, long count);
    void StoreFormats(CString& model, CStringArray& columns);

private:
    // Old layout: the document as the first field's last item.
    bool OldLayout();
    int LoginFromCache(const char* user);
    int LoginByDialog(const char* user, const char* password);
    void Remember();

    CMapStringToPtr fModelList;
    CString fServerName;
    CString fPassword;
    char fUserName[32] = {};
    CString fAddress;
    CString fPort;
    CString fPacketSize;
    CString fTimeout;
    CString fMetadata;
    int32_t fInstance = 0;
    CMapStringToString fEnvironment;
};
