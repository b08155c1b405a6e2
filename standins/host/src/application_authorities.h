// SP_DSP_KV_AUT: the product's applications with a user's authority on each,
// kept in DIR/applications.sqlite. A user is shown only their own rows.
#pragma once

#include "procedures.h"

namespace kvhost {

// SP_DSP_KV_AUT(application, user): application *ALL for every one; user
// *USER (or the signed-on profile itself); another user's rows are refused.
void listApplicationAuthorities(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
