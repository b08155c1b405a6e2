// The rules by which the columns of a statement get their names: a text
// cleaned into a name, a name fitted to a length (a quoted one stays one
// quoted name), a name made unique with a numbered suffix, and a name as
// it goes into a column list. Lengths are in bytes; no cut splits a UTF-8
// character.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <functional>
#include <memory>
#include <string>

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

// The suffix numbers that earlier names of one batch found taken, so that
// the next name with the same base starts past them: without it, naming n
// columns of one name tries n * n / 2 suffixes. Only for a batch in which
// every name made is taken at once and no name is given up.
class KVSQL_EXPORT ItemNameNumbers {
public:
    ItemNameNumbers();
    ~ItemNameNumbers();
    ItemNameNumbers(const ItemNameNumbers&) = delete;
    ItemNameNumbers& operator=(const ItemNameNumbers&) = delete;

    // Where a search for a free number of `key` that would start at `from`
    // may start; Taken notes that a search from `from` ended on `last`.
    long Resume(const std::string& key, long from) const;
    void Taken(const std::string& key, long from, long last);

private:
    struct Runs;
    std::unique_ptr<Runs> m_runs;
};

// A name of at most `maxLength` bytes made from `source` that `taken`
// refuses: the source itself when free, else the base with _1, _2 ... (a
// base already ending in _n goes on from n + 1). `numbers`, when given,
// skips the suffixes earlier names of its batch found taken.
KVSQL_EXPORT CString MakeUniqueItemName(const CString& source, int maxLength, int hostRules, int quote,
                                        const std::function<bool(const CString&)>& taken,
                                        ItemNameNumbers* numbers = nullptr);

// The name as it stands in a column list: left as it is when it is one
// quoted name or a plain one, else enclosed in double quotes.
KVSQL_EXPORT CString ItemListName(const CString& name);
