// The field descriptions of the host's files that the data engine reads with
// a column list: headings, edit code and word, limits, alignment, display
// decimals, edit routine, value-list flag and join literal, kept per column
// in DIR/column_descriptions.sqlite.
#pragma once

#include "values.h"

#include <map>
#include <string>
#include <tuple>

namespace kvhost {

// One column's description; a value not set is null.
struct ColumnDescription {
    Value heading1, heading2, heading3;
    Value editCode, editWord;
    Value lowerLimit, upperLimit;
    Value justify;          // L or R
    Value displayDecimals;  // a whole number
    Value editRoutine;      // *RAZ, *RAB or another routine's name
    Value listAvailable;    // non-zero: the host keeps a value list for the column
    Value joinLiteral;
};

class ColumnDescriptions {
public:
    // Reads DIR/column_descriptions.sqlite, table column_descriptions
    // (library, table_name, column_name, heading1, heading2, heading3,
    // edit_code, edit_word, lower_limit, upper_limit, justify,
    // display_decimals, edit_routine, list_available, join_literal); none
    // when the file is missing.
    explicit ColumnDescriptions(const std::string& dataFolder);

    // The description of a column by its system names; all null when none.
    const ColumnDescription& find(const std::string& library, const std::string& table,
                                  const std::string& column) const;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, ColumnDescription> descriptions_;
    ColumnDescription none_;
};

} // namespace kvhost
