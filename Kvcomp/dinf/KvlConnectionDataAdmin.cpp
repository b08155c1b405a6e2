// The data-administrator flag of a catalog connection: a setting of the
// server product's application settings table, in the host library.
#include "KvlConnection.h"

#include "KvlCatalogText.h"

#include <KvlDatabase.h>
#include <KvlWaitPump.h>

#include <sqlext.h>

#include <cctype>
#include <cstring>

namespace {

// The host library goes into the statement as a name: only a system name
// (letters, digits, _ # @ $, at most ten) is used.
bool IsSystemName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > 10)
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && std::strchr("_#@$", c) == nullptr)
            return false;
    }
    return true;
}

// Column 1 of the first row, trailing blanks removed; false on any failure.
bool ReadFirstText(SQLHDBC connection, const CString& sql, CString& value)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocStmt(connection, &statement)))
        return false;
    auto* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(sql)));
    char buffer[255] = {};
    SQLLEN length = 0;
    const bool read = SQL_SUCCEEDED(KvlPollOdbc([&] { return SQLExecDirect(statement, text, SQL_NTS); })) &&
                      SQL_SUCCEEDED(KvlPollOdbc([&] { return SQLFetch(statement); })) &&
                      SQL_SUCCEEDED(KvlPollOdbc([&] {
                          return SQLGetData(statement, 1, SQL_C_CHAR, buffer, sizeof buffer, &length);
                      })) &&
                      length != SQL_NULL_DATA;
    SQLFreeStmt(statement, SQL_DROP);
    if (!read)
        return false;
    value = buffer;
    value.TrimRight();
    return true;
}

} // namespace

int KvlConnection::IsDataAdmin() const
{
    return IsKestrovaDemoDatasource() || m_bDataAdmin;
}

int KvlConnection::LoadDataAdmin()
{
    CString library;
    if (m_pDatabase == nullptr || !GetHostLibrary(library))
        return 0;
    library.TrimLeft();
    library.TrimRight();
    if (!IsSystemName(library))
        return 0;
    const CString sql = "SELECT AIKEYWD FROM " + library +
                        "/KVAPLINI WHERE AIAPP = '*KESTROVA' AND AIGRP = " + KveQuoteSqlText(GetUser());
    CString keyword;
    return ReadFirstText(m_pDatabase->m_hdbc, sql, keyword) && keyword.CompareNoCase("KVSECOFR") == 0;
}
