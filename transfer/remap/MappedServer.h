#pragma once
// The server of a definition whose server column is empty: the data-source
// mapping its 'JDBC_DATASOURCE' attribute names, read from JDBCODBC whole.
#include <mfc/CString.h>

class DulConnection;

// The mapped server name (and its database into database); empty when the
// definition has no mapping or the mapping is not there.
CString GetMappedServer(long definitionId, CString& database, DulConnection* connection);
