// The product's statement audit: SP_AUDIT_STATUS, SP_AUDIT_START and
// SP_AUDIT_END, its state kept in DIR/audit_state so that every job sees it,
// and the host clock QDATE and QTIME answer (--fixed-clock sets it).
#pragma once

#include "procedures.h"

#include <optional>
#include <string>

namespace kvhost {

// One row: active audit types, start timestamp, end timestamp, size in KB.
void auditStatus(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// (type, size limit or '', end timestamp or '', result-data option "0" or "1").
void auditStart(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// (type).
void auditEnd(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// QDATE as CYYMMDD and QTIME as HHMMSS of the host clock.
std::optional<std::string> clockValue(const Job& job, const std::string& name);

// The message id with which the host refuses result-data option "1" (--refuse-audit-result-data).
constexpr char kRefusedResultDataId[] = "KVA0105";

} // namespace kvhost
