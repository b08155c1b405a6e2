// Whether a definition read from the older binary form can run where it is
// read (its data source, or a default one of the same driver), and the
// change of data source the user may choose when it cannot.
#pragma once

#include <mfc/CString.h>

class DulDataSourceManager;
class DulSelectStatement;

namespace mdlr {

// True when the statement's data source is there and connects; otherwise
// the reason in error (empty for a cancelled connection).
bool CheckDataSource(DulDataSourceManager& sources, DulSelectStatement& statement, CString& error);
// The driver's name reduced to its stem: before the first '.', without a
// final "32" or "16" ("KVODBC32.DLL" gives "KVODBC").
CString DriverStem(const CString& driver);
// Lets the user pick another data source for a copy of the statement, which
// replaces it when confirmed. Without windows (an OLAP engine) it counts as
// cancelled.
bool ChangeDataSource(DulSelectStatement& statement);
// Asks (question is formatted with name and the reason) and changes; then
// rebuilds the join list. False when the user says No or cancels.
bool AskToChangeDataSource(DulSelectStatement& statement, unsigned question, const char* name,
                           const CString& error);

} // namespace mdlr
