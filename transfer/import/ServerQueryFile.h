#pragma once
// A query file chosen on an analysis server with the services' file dialog,
// fetched into a temporary copy of the user's own and read as a local one.
#include "QueryFileImport.h"

QueryFileOutcome ReadServerQueryFile(DulSelectStatement& statement, CString& text, QWidget* window);
