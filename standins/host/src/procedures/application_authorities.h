// SP_DSP_KV_AUT: the product's applications with a user's authority on each,
// kept in DIR/applications.sqlite. A user is shown only their own rows; a
// security administrator every profile's.
#pragma once

#include "procedures.h"

namespace kvhost {

// SP_DSP_KV_AUT(application, user): application *ALL for every one; user
// *USER (or the signed-on profile itself); another user's rows are refused.
// User *ALL, for *ALLOBJ or *SECADM: every profile's rows.
void listApplicationAuthorities(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// The user space that holds an application's authorities: its id, cut to
// a system name's ten places.
std::string applicationSpace(const std::string& application);

} // namespace kvhost
