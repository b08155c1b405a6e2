// The handle the catalog passes around: a connection name and, while in use,
// the one connection of that name it has attached for itself.
#pragma once

#include "KvdinfExport.h"

#include <mfc/Arrays.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

class KvlConnection;

class KVDINF_EXPORT KvlDatasource : public CObject {
    DECLARE_DYNAMIC(KvlDatasource)

public:
    KvlDatasource() = default;
    explicit KvlDatasource(const char* connectionName);
    explicit KvlDatasource(KvlConnection* connection);
    // The holder releases first: the destructor leaves an attached connection alone.
    ~KvlDatasource() override = default;
    KvlDatasource(const KvlDatasource& other);
    // Copies the name only; the copy is not attached.
    KvlDatasource& operator=(const KvlDatasource& other);

    const CString& GetConnectionName() const { return m_strName; }
    void GetConnectionName(CString& name) const { name = m_strName; }
    void SetConnectionName(const char* name) { m_strName = name; }
    // The text before the first ";", or the whole name when it has none.
    void GetDatasourceName(CString& name) const;
    KvlConnection* GetConnection() const { return m_pConnection; }
    int IsAttached() const { return m_pConnection != nullptr; }

    // 1 when a free connection of the name was handed to this handle.
    int Attach();
    void Release();
    // Treats the handle as holding a connection it did not attach (an open from the cache).
    void Assume(KvlConnection* connection) { m_pConnection = connection; }

    int IsKestrovaDatasource();
    int IsKestrovaDemoDatasource();

    // The user's level on a module of the product (KvlConnection's module
    // numbers): the connection is attached for the question when it is free.
    int IsRunAllowed(int module);
    int IsManageAllowed(int module);

    // These need the handle attached; unattached they give 0 and an empty value.
    int GetVariable(const char* name, CString& value);
    int GetSystemValue(const char* name, CString& value);
    int GetHostLibrary(CString& value);
    int ByPassODBCSecurity(int on);
    int GetInfo(unsigned short infoType, CString& value);
    int EnableTransactions(int on);
    int StartTransaction();
    int Commit();
    int Rollback();
    int ExecuteSQL(const char* sql);
    // The attached connection's error texts (none when not attached).
    const CStringArray& GetErrors() const;

private:
    KvlConnection* ModuleConnection();

    CString m_strName;
    KvlConnection* m_pConnection = nullptr;
};
