// The data-view services of the host: the dependents of a view
// (sp_rtv_dep_list) and the right to delete a row of KVSQLVIEWS.
#pragma once

#include "procedures.h"

struct sqlite3;

namespace kvhost {

// SP_RTV_DEP_LIST(library, view): a row (name, collection) per view naming
// LIBRARY.VIEW that the user may see; none for a view that is gone.
void listViewDependents(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// KVHOST_MAY_DELETE_DATA_VIEW(creator) on the job's connection: 1 for the
// creator or a profile with *ALLOBJ or *SECADM.
void registerDataViewFunctions(sqlite3* db, Job* job);

} // namespace kvhost
