// KvlCaseText: the searched CASE written from the cells of a CASE grid. The
// cells are joined into one text, so a cell holding "1 END + 1" or
// "'a' WHEN 1 = 1 THEN 'b'" would change the CASE unseen: the text is given
// only when it parses as one CASE with one WHEN pair per filled row and an
// ELSE exactly when the Otherwise cell is filled; otherwise the cell at
// fault is named.
#pragma once

#include "KvsqlExport.h"

#include <KvWinTypes.h>
#include <mfc/CString.h>

#include <utility>
#include <vector>

class DulPreParser;

struct KvlCaseCells {
    // The condition and the value of each WHEN row, as stored.
    std::vector<std::pair<CString, CString>> rows;
    CString otherwise;
};

struct KvlCaseFault {
    int row = 0;    // the grid row: 1 for the first WHEN row, rows + 1 for the ELSE cell
    int column = 0; // 2 the condition, 4 the value or the ELSE cell
    UINT messageId = 0;
    CString message; // the model's text when it has one; else string messageId
};

class KVSQL_EXPORT KvlCaseText {
public:
    enum : UINT {
        kIncompleteRow = 18079,   // a row with only one of its two cells
        kNoFilledRow = 18090,     // the only WHEN row is blank
        kCellChangesCase = 18091, // a cell that parses but changes the CASE
    };

    // Trims the cells, skips blank rows, turns the user's separators into
    // SQL's cell by cell and writes CASE WHEN ... THEN ... [ELSE ...] END.
    // FALSE with the fault when a row is incomplete or a cell does not stand
    // alone as its part of the CASE.
    static BOOL IfThenElse(const KvlCaseCells& cells, const DulPreParser& separators, CString& text,
                           KvlCaseFault& fault);
    // The simple CASE of the value (as shown, in the user's separators) and
    // the value rows, with the same rules: CASE value WHEN ... THEN ...
    // [ELSE ...] END, taken only when it parses as one simple CASE with one
    // pair per filled row.
    static BOOL Substitution(const CString& value, const KvlCaseCells& cells, const DulPreParser& separators,
                             CString& text, KvlCaseFault& fault);
    // A cell without its leading and trailing white space.
    static CString Trimmed(const CString& cell);
};
