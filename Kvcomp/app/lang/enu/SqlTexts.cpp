// Texts that the SQL components ask the program for by id: the predefined
// edit masks, the Japanese era names, the break reports' labels and the
// messages of the regional settings check.
#include "KvResourceTable.h"

#include <iterator>

static const KvResString strings[] = {
    {10005, "0"},
    {10006, "#,##0"},
    {10007, "0."},
    {10008, "0.00"},
    {10009, "#,##0.00"},
    {10010, "$0_);($0)"},
    {10011, "$0.00_);($0.00)"},
    {10012, "$#,##0.00_);($#,##0.00)"},
    {10013, "0%"},
    {10014, "0.00%"},
    {10015, "0.00E+00"},
    {10016, "#;#;"},
    {10017, "* @"},
    {10018, "*0@"},
    {10019, "M/dd/yy"},
    {10020, "d-MM-yy"},
    {10021, "d-MM"},
    {10022, "MM-yy"},
    {10023, "yyyy\\-MM\\-dd"},
    {10024, "h:mm AM/PM"},
    {10025, "h:mm:ss AM/PM"},
    {10026, "h:mm"},
    {10027, "h\\:mm\\:ss"},
    {10028, "hh\\.mm\\.ss"},
    {10029, "M/dd/yy h:mm"},
    {10030, "yyyy\\-MM\\-dd hh\\:mm\\:ss\\.nnn"},
    {10031, "yyyy\\-MM\\-dd\\-hh\\.mm\\.ss\\.nnnnnn"},
    // Masks of a Japanese locale: era dates, kanji dates and times.
    {10032, "ggge\"\xe5\xb9\xb4\"M\"\xe6\x9c\x88\"d\"\xe6\x97\xa5\""},
    {10033, "gee\\-MM\\-dd"},
    {10034, "yyyy\"\xe5\xb9\xb4\"M\"\xe6\x9c\x88\"d\"\xe6\x97\xa5\""},
    {10035, "yyyy\"\xe5\xb9\xb4\"MM\"\xe6\x9c\x88\"dd\"\xe6\x97\xa5\""},
    {10036, "h\"\xe6\x99\x82\"mm\"\xe5\x88\x86\""},
    {10037, "h\"\xe6\x99\x82\"mm\"\xe5\x88\x86\"ss\"\xe7\xa7\x92\""},
    {10038, "$#,###"},
    // Japanese eras: full names, initials, first kanji; Reiwa after Heisei.
    {10039, "\xe6\x98\x8e\xe6\xb2\xbb"},
    {10040, "\xe5\xa4\xa7\xe6\xad\xa3"},
    {10041, "\xe6\x98\xad\xe5\x92\x8c"},
    {10042, "\xe5\xb9\xb3\xe6\x88\x90"},
    {10043, "M"},
    {10044, "T"},
    {10045, "S"},
    {10046, "H"},
    {10047, "\xe6\x98\x8e"},
    {10048, "\xe5\xa4\xa7"},
    {10049, "\xe6\x98\xad"},
    {10050, "\xe5\xb9\xb3"},
    {10051, "\xe4\xbb\xa4\xe5\x92\x8c"},
    {10052, "R"},
    {10053, "\xe4\xbb\xa4"},
    // Break reports: a refused summary, the summary labels, the whole report, a null cell.
    {20045, "The `%1' summary is no longer valid for the %2 column."},
    {20048, "Total"},
    {20049, "Maximum"},
    {20050, "Minimum"},
    {20051, "Count"},
    {20052, "Average"},
    {20053, "Entire Report"},
    {23003, "NULL"},
    {23058, "Invalid list separator, setting separator to ','"},
    {23059, "Invalid decimal separator, setting separator to '.'"},
    {23060, "Invalid thousand separator, setting separator to '%1'."},
    {23061, "Short date format does not contain date separator, setting short date format to '%1'."},
};

extern const KvResourcePart kvSqlTexts;
const KvResourcePart kvSqlTexts = {
    .strings = strings,
    .stringCount = static_cast<int>(std::size(strings)),
};
