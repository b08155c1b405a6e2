#pragma once
// A query file read as the start of a new definition: a query document in
// XML form restored into the select statement (its variables asked for),
// any other file handed to the query program for its statement text.
#include <mfc/CString.h>

class DulSelectStatement;
class QWidget;

enum class QueryFileOutcome {
  Discarded,         // nothing to import; the messages were shown
  Restored,          // the statement holds the document's query
  FromQueryProgram,  // the text holds the query program's statement
};

// The longest statement text a definition keeps.
inline constexpr long kLongestStatementText = 25600;

QueryFileOutcome ReadQueryFile(const CString& path, DulSelectStatement& statement, CString& text, QWidget* window);
