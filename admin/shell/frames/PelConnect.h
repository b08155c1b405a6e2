#pragma once
// How the console connects a data source and whether the connected user may
// administer the server. Both only decide what the console offers: the
// server itself refuses what the user may not do.
#include "PelExport.h"

class KvlDatasource;
class KvlDatasourceListItem;

// Connects as the administration client ("ConnectAs" "1", the default) or
// as the security client ("-1"); any other setting connects nothing. 1 when
// connected; a refused connection shows the driver's messages. A server of the suite's driver older than host version 6.0 is
// refused with message 1011 under the administration client.
PEL_EXPORT int PelConnectDatasource(KvlDatasourceListItem* item, KvlDatasource& datasource);
// 1 for QSECOFR, a security or data administrator, or, where the server does
// not enforce its own rule (ENF_SCSEC_ALLOBJ "0"), a user of all-object authority.
PEL_EXPORT int PelIsServerAdministrator(KvlDatasourceListItem* item);
