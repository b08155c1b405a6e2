// The rules by which the columns of a statement get their names: a text
// cleaned into a name, a name fitted to a length (a quoted one stays one
// quoted name), a name made unique with a numbered suffix, and a name as
// it goes into a column list. Lengths are in bytes; no cut splits a UTF-8
// character.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <functional>

// The longest start of `text` of at most `maxLength` bytes that ends on a
// character boundary.
KVSQL_EXPORT CString CutItemName(const CString& text, int maxLength);

// Drops a qualifier, puts "C" in front of a keyword or a leading digit,
// takes out the characters a name cannot hold (blanks stay) and quotes
// what still needs it. Returns `text`.
KVSQL_EXPORT CString& CleanItemName(CString& text, int hostRules, int quote);

// `base` with `suffix` added, quoted as SQL needs, in at most `maxLength`
// bytes: the base is cut until the whole fits. A base that is one quoted
// name is cut inside its quotes and stays quoted.
KVSQL_EXPORT CString FitItemName(const CString& base, const CString& suffix, int maxLength, int hostRules,
                                 int quote);

// A name of at most `maxLength` bytes made from `source` that `taken`
// refuses: the source itself when free, else the base with _1, _2 ... (a
// base already ending in _n goes on from n + 1).
KVSQL_EXPORT CString MakeUniqueItemName(const CString& source, int maxLength, int hostRules, int quote,
                                        const std::function<bool(const CString&)>& taken);

// The name as it stands in a column list: left as it is when it is one
// quoted name or a plain one, else enclosed in double quotes.
KVSQL_EXPORT CString ItemListName(const CString& name);
