// SP_NDB2_STN('host', 'port'): the data sources a JDBC bridge server reports,
// one row each (name; its properties as one tab-separated text of names and
// values). The stand-in answers from the product library's fixture table
// BRIDGESRV (HOST, PORT, DSNAME, PROPERTIES), in the order of its rows; an
// unknown server has none.
#pragma once

#include "procedures.h"

namespace kvhost {

void listBridgeDataSources(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
