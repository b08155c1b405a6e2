// Texts of the query variables and their prompts: name prefixes, the
// prompt dialog's labels, the variable dialogs' choices and the messages of
// every variable status.
#include "KvResourceTable.h"

#include <iterator>

// The rows from 15000 to 15004 are values rather than sentences: 15004 is a number kept as text,
// and the ampersands of 15000 and 15001 are characters in their own right, not mnemonic marks as
// in 24001. The ranges in the messages are symmetric: 24118 allows -32767 to 32767, so by its
// wording -32768 is refused, although a 16-bit integer could hold it. A change to the limits a
// check applies has to be repeated in its text. In 24106, %1 is the old name and %2 the new one,
// and the sentence turns wrong if they are swapped.
static const KvResString strings[] = {
    {15000, "&"},
    {15001, "&&"},
    {15002, ".MDB"},
    {15003, "NULL"},
    {15004, "255"},
    {24000, "&Enter A Value For Variable '%1'"},
    {24001, "&Minimum Value:"},
    {24002, "Ma&ximum Value:"},
    {24003, "&Enter Value:"},
    {24006, "&Selected Values:"},
    {24009, "The value column does not exist in the input file"},
    {24010, "The description column does not exist in the input file"},
    {24011, "Cannot add any more items to list box"},
    {24012, "Cannot add any more items to combo box"},
    {24013, "Unable to open prompt input file '%1'"},
    {24014, "Unable to read prompt input file '%1'"},
    {24015, "Set Default"},
    {24016, "Prompt"},
    {24017, "Set Value"},
    {24018, "<Empty string value>"},
    {24019, "<No value>"},
    {24020, "The variable %1 already exists.  Do you wish to replace the existing variable?"},
    {24021, "Browse"},
    {24022, "You must specify a PC file name"},
    {24024, "All Files (*.*)|*.*||"},
    {24025, "You must specify a table name"},
    {24026, "You must specify a value column name"},
    {24027, "The variable %1 already exists.  Please enter a different name."},
    {24030, "No List Of Possible Answers"},
    {24031, "User-Defined List Of Values"},
    {24032, "List Of Values From A PC File"},
    {24033, "List Of Actual Values From Data Source"},
    {24040, "No Default Answer"},
    {24041, "Default To Current Variable Value"},
    {24042, "Default To User-Specified Value"},
    {24050, "Prompt Text For Variable '%1':"},
    {24051, "You must specify 'Source Details' information before continuing."},
    {24060, "Add Variable"},
    {24061, "Variable Properties"},
    {24062, "Retrieving values for '%1'."},
    {24070, "Single Value"},
    {24071, "Range Of Values (BETWEEN)"},
    {24072, "List Of Values (IN)"},
    {24100, "Variable_Name"},
    {24101, "A length greater than 0 is required"},
    {24102, "Invalid minimum value specified"},
    {24103, "Invalid maximum value specified"},
    {24104, "An incorrect variable value has been entered."},
    {24106, "The name of the variable has changed from '%1' to '%2'.\nUpdate queries that use "
            "this variable to the new variable name."},
    {24110, "Internal error"},
    {24111, "The length of the value you entered exceeded the maximum value length of the variable."},
    {24112, "The value you entered is not a valid date.  Enter a valid date in WIN.INI or ODBC "
            "format (YYYY-MM-DD)."},
    {24113, "The value you entered is not a valid time.  Enter a valid time in WIN.INI or ODBC "
            "format (HH:MM:SS)."},
    {24114, "The value you entered is not a valid timestamp.  Enter a valid timestamp in WIN.INI "
            "or ODBC format (YYYY-MM-DD HH:MM:SS)."},
    {24115, "The value you entered is not a valid double."},
    {24116, "The value you entered is not a valid real."},
    {24117, "The value you entered is not a valid integer.  Enter a value between -2147483647 and "
            "2147483647."},
    {24118, "The value you entered is not a valid small integer.  Enter a value between -32767 and 32767."},
    {24119, "The value you entered is not a valid tiny integer.  Enter a value between -127 and 127."},
    {24120, "The value you entered is not a valid bit.  Enter a value of 0 or 1."},
    {24121, "Internal error.  Index out of range."},
    {24122, "Unable to create dialog box control.  You may have exceeded the maximum number of "
            "255 controls on a dialog."},
    {24123, "Error setting a variable to a value."},
    {24124, "Unable to set the variable to a value of NULL because the variable is not NULL capable."},
    {24125, "The value you have entered exceeds the maximum value for the variable."},
    {24126, "The value you have entered is less than the minimum value for the variable."},
    {24127, "A value for the variable is required.  Please enter a value before pressing OK."},
    {24128, "A blank answer is not a valid value.  Please enter an appropriate value."},
    {24129, "The value you entered is not a valid numeric."},
    {24130, "The value you entered is not a valid decimal."},
    {24131, "The value you entered is not a valid big integer.  Enter an integral no greater than "
            "19 digits long."},
    {24132, "The number of digits in the value you entered exceeds the maximum precision defined "
            "for the variable."},
    {24133, "The number of digits to the right of the decimal point in the value you entered "
            "exceeds the maximum scale defined for the variable."},
    {24135, "Error building prompt controls for the '%1' variable."},
    {24136, "Error initializing prompt controls for the '%1' variable."},
    {24137, "Error initializing prompt default values for the '%1' variable."},
    {24138, "The scale of a decimal or numeric must be less than or equal to its precision."},
    {24139, "The minimum value must be less than or equal to the maximum value."},
    {24140, "Invalid description column number."},
    {24141, "Browse"},
    {24142, "Ascending by Value"},
    {24143, "Descending by Value"},
    {24144, "Ascending by Description"},
    {24145, "Descending by Description"},
    {24146, "None"},
};

// Without this declaration the const definition below would have internal linkage, and code in
// other source files that refers to the part would not link.
extern const KvResourcePart kvVariableTexts;
// The part refers to the static table and its length instead of spelling out a number, so adding
// or removing a message needs no change here. As it names no dialogs, the labels for prompts, such
// as 24001 "Minimum Value:" and 24002 "Maximum Value:", are plain strings to be fetched by id, not
// control texts tied to a dialog as in the schedule texts. Members that are not named take their
// default values.
const KvResourcePart kvVariableTexts = {
    .strings = strings,
    .stringCount = static_cast<int>(std::size(strings)),
};
