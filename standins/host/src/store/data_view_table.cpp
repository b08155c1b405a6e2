#include "data_view_table.h"

namespace kvhost {

const char kDataViewDeleteRefused[] = "SQL0551 KVSQLVIEWS";

// The rule asks the job (KVHOST_MAY_DELETE_DATA_VIEW, registered on every
// job's connection) whether its profile may delete the creator's row.
const char kDataViewTable[] =
    "CREATE TABLE IF NOT EXISTS KVSQLVIEWS (VUCOLLECT VARCHAR(10) NOT NULL, VUNAME VARCHAR(10) NOT NULL,"
    " VUCRTID VARCHAR(10), VUCRTDATE VARCHAR(19), VUCHGID VARCHAR(10), VUCHGDATE VARCHAR(19),"
    " PRIMARY KEY (VUCOLLECT, VUNAME));"
    "CREATE TRIGGER IF NOT EXISTS KVSQLVIEWS_DELETE BEFORE DELETE ON KVSQLVIEWS"
    " WHEN KVHOST_MAY_DELETE_DATA_VIEW(OLD.VUCRTID) = 0"
    " BEGIN SELECT RAISE(ABORT, 'SQL0551 KVSQLVIEWS'); END;";

} // namespace kvhost
