// The texts of the definition document: saving and closing, the questions
// of a save, the source statement and the limits of a DB2 target.
#include "KvResourceTable.h"

#include <iterator>

// std::size accepts a real array but does not compile for a plain pointer, so a count cannot be
// taken by mistake from a table that is known only by its address. The cast turns the size_t
// result into the int that the count member is given. As the number comes from the array's own
// type, adding or removing a row changes the count with no figure to edit by hand.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// The rows are not in id order: 61450 is followed by 199, so a search of this table cannot rely on
// sorting. Conversions must agree with the code that formats the text: in printf style 259 needs a
// long and 61493 one string, the column name. The privilege words 264 to 273 begin with a blank so
// that they can be joined: " SELECT" and " UPDATE" give " SELECT UPDATE". The maximum of 31 is
// spelled out in both 61493 and 61494, so a changed limit means editing both.
static const KvResString documentStrings[] = {
    {229, "<NOT CONNECTED>"},
    {231, "General Definition Information"},
    {232, "Definition Name: "},
    {234, "*New"},
    {235, "Execution pending, not contained in a set"},
    {236, "Contained in the following Ostrane Sets: %s"},
    {238, "Created: "},
    {239, "Updated: "},
    {240, "Expiration Date: "},
    {241, "None"},
    {242, "Last Success: "},
    {243, "Last Attempt: "},
    {244, "Source Information"},
    {245, "Source Server (Remote Database Name): "},
    {246, "Source Tables:"},
    {247, "Source Table Join Conditions:"},
    {248, "Row Filters and Grouping:"},
    {249, "Sort Order:"},
    {250, "Target Information"},
    {251, "Target Server (Remote Database Name): "},
    {252, "Target Table: "},
    {253, "Persistence: "},
    {254, "Permanent"},
    {255, "Column Descriptions:"},
    {256, "Source Expression: "},
    {257, "Target Data Type: "},
    {258, "No limit on source rows"},
    {259, "Row Limit: %ld"},
    {260, "Ignore Decimal errors on SELECT"},
    {261, "Timestamp each row on transfer"},
    {263, "Default PUBLIC Privileges: "},
    {264, " EXCLUDE"},
    {265, " ALL"},
    {266, " ALTER"},
    {267, " DELETE"},
    {268, " INDEX"},
    {269, " INSERT"},
    {270, " REFERENCE"},
    {271, " SELECT"},
    {272, " UPDATE"},
    {273, " MANAGE"},
    {274, "Index List: "},
    {275, "No indexes defined"},
    {276, "Auto-Manage above indexes"},
    {277, "Pre-Transfer SQL Statements: "},
    {278, "No pre-transfer SQL defined"},
    {279, "Post-Transfer SQL Statements: "},
    {280, "No post-transfer SQL defined"},
    {281, "Target SQL Statement: "},
    {282, "Source SQL Statement: "},
    {283, "Acceptable SQL State: "},
    {333, "Control Server"},
    {357, "Source Data Type: "},
    {61448, "Source SELECT statement text: "},
    {61449, "No Source SELECT statement defined"},
    {61450, "User ID: "},
    {199, "Save changes to %s?"},
    {294, "Retrieving existing definitions"},
    {297, "Saving definition information"},
    {314, "Unable to complete one or more of the following operations on the target table: create, set privileges or "
          "create indexes"},
    {317, "Attempt to save definition failed."},
    {318, "The source statement contained in this definition cannot be validated.  When you wish to modify the "
          "statement use the SQL Editor from the source menu."},
    {16938, "The source statement cannot be described without running it, and only a SELECT statement is run to "
            "describe it."},
    {61469, "\r\n\r\nDo you want to ignore these errors and save the definition?\r\n\r\nNOTE: If you do save the "
            "definition it will be disabled until it is saved again without errors."},
    {61493, "One or more numeric source columns are defined with precision exceeding the maximum of 31 allowed by the "
            "DB2 target.  The first column detected with this condition is column \r\n %s.\r\nYou may continue with "
            "this definition keeping the source column(s).  The precision of the corresponding target column will be "
            "set to the maximum DB2 precision of 31.  However, if any source columns contain actual data that exceeds "
            "the DB2 maximum then the distribution will fail at run time.\r\n\r\nSelect YES to keep the source "
            "column(s) and continue.\r\nSelect NO to return to the Source dialog and work with source columns."},
    {61494, "One or more numeric source columns are defined with scale exceeding the maximum of 31 allowed by the DB2 "
            "target.  The first column detected with this condition is column \r\n %s.\r\nYou may continue with this "
            "definition keeping the source column(s).  The scale of the corresponding target column will be set to "
            "the maximum DB2 precision of 31.  However, if any source columns contain actual data that exceeds the "
            "DB2 maximum then the distribution will fail at run time.\r\n\r\nSelect YES to keep the source column(s) "
            "and continue.\r\nSelect NO to return to the Source dialog and work with source columns.\""},
    {61495, "One or more numeric source columns are defined with scale exceeding the value of precision.  The first "
            "column detected with this condition is column \r\n %s.\r\nA DB2 target does not allow a column with "
            "scale exceeding precision.  You may continue with this definition keeping the source column(s).  The "
            "precision of the corresponding target column will be increased to a value matching scale.\r\n\r\nSelect "
            "YES to keep the source column(s) and continue.\r\nSelect NO to return to the Source dialog and work with "
            "source columns."},
    {61496, "One or more source columns contain a data type which is not recognized by a DB2 target.  The first "
            "column detected is \r\n %s.\r\nYou may continue with this definition keeping the source column(s).  The "
            "data type of the corresponding target column will be set to type CHAR.  If necessary, change the target "
            "column to an appropriate data type in the target dialog.  Execution of the distribution will fail if the "
            "target data type is not compatible with the source data type\r\n\r\nSelect YES to keep the source "
            "column(s) and continue.\r\nSelect NO to return to the Source dialog and work with source columns."},
};

// In C++ a const object at namespace scope has internal linkage by default. A declaration with
// extern ahead of the definition gives the name external linkage, so that other source files can
// link to it. Without such a declaration the table would stay private to this file, and a
// reference from elsewhere would fail at link time.
extern const KvResourcePart kvDocumentTexts;
// The part refers to the rows and does not hold them; documentStrings has static storage, so it
// lasts as long as the program runs. The pointer and its count must name the same array. Members
// left out here, such as dialogs and dialogCount, get their default initializer or an empty value,
// which is how a part without dialogs is written. Designators have to follow the order in which
// the members are declared.
const KvResourcePart kvDocumentTexts = {
    .strings = documentStrings,
    .stringCount = KV_COUNT(documentStrings),
};
