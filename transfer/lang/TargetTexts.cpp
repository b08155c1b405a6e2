// The texts of the target table sheet: its table, columns, indexes and
// privileges pages, the column details dialog and their messages.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

// Texts 180 to 183 carry Alt letters like control captions, and 182 and 183 match the captions
// 1413 and 1414 of the columns page; 61456 and 61460 are the plain words without a letter. In 204
// the statement is an argument, so a % inside the SQL is not read as a conversion by a
// printf-style formatter. Text 61490 speaks of the quoted length: a system name of 9 characters
// becomes 11 with its two quotes and exceeds 10, while one of 8 just fits.
static const KvResString targetStrings[] = {
    {150, "Target Table Definition"},
    {153, "Pre-Transfer SQL"},
    {154, "Post-Transfer SQL"},
    {155, "SQL Statements to be executed before the distribution:"},
    {156, "SQL Statements to be executed after the distribution:"},
    {178, "Source Expression"},
    {179, "The column name <%s> is not valid."},
    {180, "&Precision"},
    {181, "&Scale"},
    {182, "&Length"},
    {183, "CCS&ID"},
    {185, "Columns"},
    {211, "Source Definition"},
    {204, "%s\n\nThe above statement is not valid SQL syntax.  Would you like to ignore this warning?"},
    {304, "The selected Target Table already exists.\r\n\r\nReplace existing table definition and data?"},
    {305, "Replace your Target Column Definitions with default values from your Source Columns?"},
    {306, "Use Column Definitions from the Target Table you are about to replace?"},
    {307, "Tables will only be browsed from a single Collection."},
    {308, "The identifier %s has too many characters."},
    {358, "Encoded Vector"},
    {360, "Index Type"},
    {361, "Unique Where Not NULL"},
    {362, "Unique"},
    {61452, "If possible, do you want to retain existing data in the target table after saving changes?"},
    {61453, "The Change to %s requires a DROP and CREATE of the target table\r\nwhich will remove existing data from "
            "the table.\r\n\r\nSelect YES to keep the change and execute the DROP and CREATE\r\nSelect NO to cancel "
            "the change"},
    {61455, "Data Type"},
    {61456, "Precision"},
    {61458, "NULL setting"},
    {61459, "Default setting"},
    {61460, "Scale"},
    {61486, "Column KV_TRANSFER_TIME is reserved for Kestrova Talverin. \nThe following column name(s) have been "
            "created:\n   %s \nTo rename a column, Use Columns... from the Target menu. "},
    {61487, "Column Name"},
    {61488, "CCSID value"},
    {61490, "Your system name contains one or more characters that cause Ostrane to\nwrap the name in quotes.  This "
            "causes the length to be greater than 10 characters. \n\nPlease choose a new system name."},
};

// Two captions begin with Delete, so 1002 takes D and 1060 takes L as its Alt letter. The two
// differ in when the data goes: before the distribution, or after the whole set is complete.
static const KvResControlText tablePageTexts[] = {
    {1401, "Target server:"}, {1402, "&Collection:"}, {1403, "&Table:"}, {1404, "Distribution method"},
    {1000, "A&ppend each distribution to target table"},
    {1002, "&Delete data from target table before distribution"},
    {1031, "Add ti&mestamp to target table"},
    {1060, "De&lete data from target table after Distribution Set is complete"}};
// The notice 1179 tells the user to choose Redefine, so its wording depends on the caption of
// button 1180. The ten blanks after its last line break indent the continued note. The letters P
// and S are unused here, so captions such as "&Precision" and "&Scale" can stand on this page
// without a clash.
static const KvResControlText columnTexts[] = {
    {1410, "Target &columns:"}, {1411, "Na&me:"}, {1412, "Data &type:"}, {1413, "&Length"}, {1414, "CCS&ID"},
    {1074, "N&ULL capable"}, {1075, "D&EFAULT"}, {1415, "Source &Result Set Column:"},
    {1179, "Target Column definitions are currently read only.\r\nTo make changes to these definitions, choose "
           "Redefine.\r\n\r\nNote: Changes reducing precision or causing incompatibilities with source\r\n          "
           "columns will cause all data to be lost. "},
    {1180, "Re&define"}};
static const KvResControlText indexPageTexts[] = {
    {1430, "&Index List for this Target Table:"}, {1098, "&Create..."}, {1097, "&Edit..."}, {1099, "&Remove"},
    {1056, "&DROP indexes before distribution and then CREATE indexes again after distribution"}};
// The control ids do not run in sequence: DELETE is 1047 between 1090 and 1092, so a privilege's
// control cannot be worked out from its position in the list. "INDE&X" takes X because I, D and E
// belong to INSERT, DELETE and Exclude All.
static const KvResControlText privilegeTexts[] = {
    {1440, "Privileges granted to PUBLIC"},
    {1090, "A&LTER - Use of ALTER TABLE to define Primary, Unique and Foreign Keys"},
    {1047, "&DELETE - Use of the DELETE statement to remove rows from the table"},
    {1092, "INDE&X - ability to declare an index with the CREATE INDEX statement"},
    {1093, "&INSERT - grants the privilege to add rows into the table with an INSERT"},
    {1094, "&REFERENCES - ability to declare a referential constraint against this table"},
    {1095, "&SELECT - read access to this table using the SELECT or CREATE VIEW statements"},
    {1096, "&UPDATE - use of the UPDATE statement to modify rows in this table"},
    {1049, "&Grant All"}, {1050, "&Exclude All"}};
static const KvResControlText detailsTexts[] = {
    {1420, "Column &name:"}, {1421, "&System name:"}, {1422, "&Description:"}, {1423, "Heading &1:"},
    {1424, "Heading &2:"}};

// The limit of 10 SQL states is part of caption 1453 and has to follow the limit that the dialog
// keeps. "S&ource" takes O and "A&cceptable" takes C because S and A are used by "SQL &Statement:"
// and "&Add >".
static const KvResControlText statementTexts[] = {
    {1450, "SQL &Statement:"}, {1451, "Execution Location"}, {1064, "Execute on &Target Server"},
    {1066, "Execute on S&ource Server"}, {1452, "Statement Type"}, {1264, "S&QL Statement"},
    {1262, "Server Co&mmand"}, {1453, "A&cceptable SQL States (10 maximum, optional information):"},
    {1027, "&Add >"}, {1018, "< &Remove"}};
static const KvResControlText statementListTexts[] = {{1027, "&Add..."}, {1023, "&Edit..."}};

// The rows are in no id order, with 111 and 117 ahead of 103, so a dialog has to be found by
// comparing ids and not by its position. The title of 117 repeats string 153; the post-transfer
// wording is present only as strings 154 and 156.
static const KvResDialog targetDialogs[] = {
    {111, "Dynamically Executable SQL Statement", statementTexts, KV_COUNT(statementTexts)},
    {117, "Pre-Transfer SQL", statementListTexts, KV_COUNT(statementListTexts)},
    {103, "Indexes", indexPageTexts, KV_COUNT(indexPageTexts)},
    {104, "Privileges", privilegeTexts, KV_COUNT(privilegeTexts)},
    {114, "Target Columns", columnTexts, KV_COUNT(columnTexts)},
    {115, "Table", tablePageTexts, KV_COUNT(tablePageTexts)},
    {142, "Column Details", detailsTexts, KV_COUNT(detailsTexts)},
};

extern const KvResourcePart kvTargetTexts;
const KvResourcePart kvTargetTexts = {
    .strings = targetStrings,
    .stringCount = KV_COUNT(targetStrings),
    .dialogs = targetDialogs,
    .dialogCount = KV_COUNT(targetDialogs),
};
