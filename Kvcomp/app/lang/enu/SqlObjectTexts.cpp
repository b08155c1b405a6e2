// Texts the SQL object model asks of its hosting program by id: the kinds of
// object an error comes from and the messages of data sources, tables and
// columns checked against the catalog.
#include "KvResourceTable.h"

#include <iterator>

// The ids run in blocks of sixteen, and the text at the start of a block names the kind of object
// its messages belong to: 22080 is "FROM clause", and 22083, about an ambiguous table, rounds down
// to it. Some blocks have no such row: 22130 rounds down to 22128 and 22369 to 22368, which are
// not in the table. The rows are not fully sorted, as 22256 follows 22329. 22502 and 22503 are
// joining pieces with a leading space and a closing line break and tab, so names can stand around
// them: "A has no join relationship to", then B on an indented line.
static const KvResString strings[] = {
    {22000, "No error"},
    {22002, "No code available"},
    {22003, "No error source information"},
    {22016, "SQL parser"},
    {22018, "Parser memory error"},
    {22019, "Parser internal error"},
    {22032, "SQL object"},
    {22048, "SQL statement"},
    {22064, "SELECT statement"},
    {22066, "User canceled the variable prompt dialog"},
    {22068, "Column < %1 > in expression < %2 > is not allowed in the context of SELECT DISTINCT"},
    {22069, "The number of columns in each UNION must be the same"},
    {22070, "UNION is not allowed: '%1'"},
    {22071, "ORDER BY is not allowed: '%1'"},
    {22080, "FROM clause"},
    {22081, "Data source not found"},
    {22082, "Table not found or File format not supported by selected ODBC driver"},
    {22083, "Table reference < %1 > is ambiguous.  An additional qualifier is required"},
    {22084, "Data Source Manager Error"},
    {22085, "Target data source does not support the specified number of name elements"},
    {22088, "Member not found"},
    {22091, "Cannot add table name containing wildcard character"},
    {22096, "SELECT clause"},
    {22097, "Cannot apply set function to column"},
    {22098, "SELECT * not supported"},
    {22099, "Associative join column < %1 > not allowed in context of explicit member reference. Do not select a "
            "table member if you intend to use UDC fields in your query."},
    {22100, "There are no columns in the SELECT clause"},
    {22112, "Condition clause ( WHERE or HAVING )"},
    {22113, "There is no predicate at this position of the condition"},
    {22114, "Sub-selects are nested too deeply"},
    {22115, "The parentheses of a group under NOT cannot be removed: NOT would then cover only its first "
            "condition. Remove the NOT first."},
    {22130, "There is no %1 at this position of the CASE expression"},
    {22176, "ORDER BY clause"},
    {22177, "Result column referenced in ORDER BY is not found in SELECT clause"},
    {22192, "GROUP BY clause"},
    {22193, "GROUP BY < %1 > names a position in the select list. Group by the column or expression itself."},
    {22208, "Table Reference"},
    {22209, "The variable < %1 > may only be used when the data source is Kestrova Server"},
    {22210, "This query contains predefined variables that require Kestrova Server as the data source.  "
            "Remove the following prior to running the query: %1"},
    {22224, "Column Reference"},
    {22225, "Column < %1 > is not found in the current data source"},
    {22227, "Associative join column < %1 > is not allowed in this context"},
    {22240, "Result Column"},
    {22241, "%1.* is not supported"},
    {22320, "Join"},
    {22322, "Join comparison operator is required"},
    {22323, "The join condition < %1 > cannot be kept as written: a join condition joins comparisons with AND, "
            "without OR or NOT."},
    {22324, "The join of < %1 > cannot be kept as written: an outer join of joins in parentheses. Write the joins "
            "one after another."},
    {22329, "There is no join condition for table < %1 >. All joins except cross join must have join conditions."},
    {22256, "Sort Column"},
    {22336, "Catalog"},
    {22337, "Change/Link changes data type of column '%1' to incompatible type"},
    {22338, "Column < %1 > is not found in table < %2 >"},
    {22339, "Collection.Table < %1 > is not found in data source < %2 >.\n\n"
            "(Note: If collection is blank, desired collection must be in library list)"},
    {22369, "All result expressions are NULL.\n CASE expression must return at least one non-null expression in "
            "one of the THEN clauses or in the ELSE clause."},
    {22370, "Data type mismatch between result expressions.\n All result expressions must have compatible data "
            "types."},
    {22501, "Enter Value For Variable '%1':"},
    {22502, " has no join relationship to\n\t"},
    {22503, " and \n\t"},
    {22508, "One or more cross joins are present. This query may perform poorly and produce a large result set "
            "as a result of the Cartesian product."},
};

// Needed before the definition, because a const object at namespace scope is otherwise visible in
// its own source file only and a reference from another file would fail to link.
extern const KvResourcePart kvSqlObjectTexts;
// Only the string members are set; menus, dialogs and bitmaps keep their default values, so this
// part adds texts and nothing else. The table is called strings in other text files as well, which
// does not clash because each is static; this object's name, in contrast, has to be unique in the
// program. The count follows the array, so a new row is picked up by itself.
const KvResourcePart kvSqlObjectTexts = {
    .strings = strings,
    .stringCount = static_cast<int>(std::size(strings)),
};
