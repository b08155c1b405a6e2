// Query analysis: SP_ANALYZE_QUERY n starts analysis mode n (1 and 2 run the
// query, 3 estimates it); SP_ANALYZE_QUERY_END gives the optimiser's
// messages about the job's query as rows (id, text, help, data).
#pragma once

#include "procedures.h"

namespace kvhost {

void startQueryAnalysis(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void endQueryAnalysis(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// The messages of an analysis in mode 1 to 3 (0: none started) that took
// `elapsed` seconds, over the job's held queries.
std::vector<Row> queryAnalysisMessages(Job& job, int mode, double elapsed);

} // namespace kvhost
