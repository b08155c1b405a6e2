// The items of an answer list as every prompt control shows them: the
// description, a tab and the value, or the value alone; and the one tab
// stop after the longest description.
#pragma once

#include <mfc/Arrays.h>
#include <mfc/CString.h>

struct DulAnswerItems {
    CStringArray items;
    int longestDescription = 0;

    // Adds an item; a null or empty description gives the value alone.
    void Add(const CString& value, const CString& description);
    // The tab stop, in average character widths.
    int TabStopCharacters() const { return longestDescription + 1; }
    // The value part of an item: the text after its first tab.
    static CString ValueOf(const CString& item);
};

// A cell as an answer text: null gives the empty text, otherwise trailing
// blanks go unless `keepBlanks`.
class DulData;
CString AnswerCellText(const DulData& column, long row, bool keepBlanks);
