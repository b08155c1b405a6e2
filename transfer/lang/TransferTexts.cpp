// The transfer editor's own texts: messages, the main frame's menu and tool
// bar with their commands' status and tip texts, and the status bar's
// indicators.
#include "KvResourceTable.h"

#include <iterator>

// The element count is fixed when the file is compiled and follows the table, which matters most
// for transferStrings, whose rows are grouped by use and are hard to count by eye. It works for
// the string, menu and tool bar tables alike, because std::size deduces the length from whatever
// array type it is given.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// Many texts are pieces to be joined. The conflicts 61461 to 61467 and 61491 end in a line break,
// so several can follow the heading 61468. Text 61484 ends with a blank line and 61485 starts with
// one, leaving room for an error message between them. Texts 16926, 16929 and 16945 take the same
// arguments in the same order: two strings, a long and a string. Text 16890 takes two ints, not
// longs. The command ids used in frameMenu and frameToolBar have a row here, so a new command
// needs one too, with a single \n between its two halves.
static const KvResString transferStrings[] = {
    {105, "Ostrane"},
    {151, "A control server must be specified before using Ostrane."},
    {202, "The selected ODBC data source could not be found:\n'%s'"},
    {214, "A connection could not be made to the selected Control Server:\n%s"},
    {500, "Options"},
    {57344, "Ostrane"},
    {57345, "Ready"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {285, "%s does not exist.  Would you like to create it now?"},
    {286, "You must select a valid Collection for this Distribution."},
    {61454, "Changes to the target table require a DROP and CREATE to be executed.\r\nThis will cause existing data to "
            "be removed from the table.\r\n\r\nSelect YES to continue or NO to return to the definition dialog."},
    {61461, "NULL capable setting does not agree between source and target.\r\n"},
    {61462, "Numeric and non-numeric type conflicts between source and target.\r\n"},
    {61463, "Date and non-date type conflicts between source and target.\r\n"},
    {61464, "Time and non-time type conflicts between source and target.\r\n"},
    {61465, "Timestamp and non-timestamp type conflicts between source and target.\r\n"},
    {61466, "Character length for target is less than character length for source.\r\n"},
    {61467, "Numeric precision for target is less than numeric precision for source..\r\n"},
    {61468, "\r\nFor column %s:\r\n"},
    {61470, "Unable to connect to Kestrova Server version  %s.\r\nThis version of Ostrane %s  requires Kestrova Server "
            "version %s or Greater.    "},
    {16890, "Incorrect column counts:\r\n  Source Columns %d\r\n  Target Columns %d\r\n\r\n"},
    {16892, "Please modify your Source Columns to match your Target Table or specify a different target table."},
    {16893, "You may either modify your Target Column definitions or change your selected Source Columns."},
    {16907, "Target Owner and Target Table must be specified before saving a definition!"},
    {16910, "Unable to create target table <%s> due to the following error."},
    {16911, "Unable to set the privileges on target table <%s> due to the following error."},
    {16912, "A timeout has occurred while saving this distribution.  Do you want to continue waiting?"},
    {16914, "The same table must not be referenced in the Source and Target descriptions."},
    {16915, "Clear Data"},
    {16916, "All Data"},
    {16917, "Upper-Level Blocks"},
    {16918, "Non-Input Blocks"},
    {16919, "SQL Dimension Build"},
    {16920, "Data File Dimension Build"},
    {16921, "File Data Load"},
    {16922, "SQL Data Load"},
    {16923, "Calc Script"},
    {16924, " Continue on Error"},
    {16925, "'%s' is not a name the host accepts in a command. Nothing was run."},
    {16926, "The stored value in %s (%s), column %ld, is longer than its field and was not loaded:\n%s"},
    {16927, "No object id is left for a new object."},
    {16928, "The stored password %s of build plan %ld could not be deciphered and is left empty."},
    {16930, "The stored password %s of definition %ld could not be deciphered and is left empty."},
    {16931, "The default of column %s must be one literal, NULL or a special register:\n%s"},
    {16932, "Definition '%s' was not read whole and is not saved over its stored rows."},
    {16929, "A stored value in %s (%s), column %ld, could not be read:\n%s"},
    {16945, "The stored number in %s (%s), column %ld, is outside the range of its field and was not loaded:\n%s"},
    {61484, "The following error occurred attempting an ALTER COLUMN to %s:\r\n\r\n"},
    {61485, "\r\n\r\nYES to accept error and execute DROP/CREATE of table (existing data is lost).\r\nNO to cancel SAVE "
            "and work with definition."},
    {61491, "Numeric scale for target is less than numeric scale for source.\r\n"},
    {61521, "The value specified for the password is invalid.\r\nPasswords must start with an alphabetic character "
            "(A-Z) followed by alphabetic characters A-Z and numbers 0-9."},
    {61530, "Unable to initialize '%s'."},
    // Commands: the status bar's text, then the button's tip.
    {32775, "Choose the control server that keeps the definitions\nControl Server"},
    {32778, "Delete definitions from the control server\nDelete"},
    {32780, "Choose the columns of the distribution source\nSource Columns"},
    {32781, "Set the row conditions of the distribution source\nRow Conditions"},
    {32782, "Set the sort order of the distribution source\nSorting"},
    {32783, "Read the sample data of the source again\nRefresh Sample Data"},
    {32786, "Define the indexes of the distribution target\nIndexes"},
    {32788, "Set the public privileges of the distribution target\nPublic Privileges"},
    {32789, "View and edit existing distribution sets\nWork with Ostrane Sets"},
    {32790, "Choose the tables of the distribution source\nSource Tables"},
    {32792, "Choose the table of the distribution target\nTarget Table"},
    {32793, "Choose the columns of the distribution target\nTarget Columns"},
    {32815, "Show and change the properties of existing definitions\nDefinition Properties"},
    {32817, "Change the program's default settings\nOptions"},
    {32819, "Start a definition from a host query object\nImport Query Object"},
    {32822, "Start a definition from a query file\nImport From Query"},
    {32823, "Show the assistant of the main tasks\nNeed Assistance"},
    {32825, "Start a definition from an SQL statement\nDefinition From SQL"},
    {32826, "Start a definition from a query file on a Kestrova server\nImport Query From Kestrova Server"},
    {57600, "Create a new definition\nNew"},
    {57601, "Open an existing definition\nOpen"},
    {57603, "Save the active definition\nSave"},
    {57607, "Print the active definition\nPrint"},
    {57664, "Show the program's version\nAbout"},
    {57665, "Quit Ostrane\nExit"},
    {57667, "List the help topics\nHelp Topics"},
};

// Menu 105: the main frame's menu while no definition is open.
static const KvResMenuItem frameMenu[] = {
    {0, 0, "&File"},
    {1, 57600, "&New\tCtrl+N"},
    {1, 32825, "Definition &From SQL..."},
    {1, 57601, "&Open...\tCtrl+O"},
    {1, 32778, "&Delete...\tCtrl+D"},
    {1, 0, nullptr},
    {1, 32775, "Control &Server..."},
    {1, 0, nullptr},
    {1, 57665, "E&xit"},
    {0, 0, "&Tools"},
    {1, 32789, "&Work with Ostrane Sets..."},
    {1, 32815, "&Definition Properties..."},
    {1, 0, nullptr},
    {1, 32819, "Import &Query Object..."},
    {1, 32822, "I&mport From Query..."},
    {1, 32826, "Import Query &From Kestrova Server..."},
    {1, 0, nullptr},
    {1, 32817, "&Options..."},
    {0, 0, "&Help"},
    {1, 57667, "&Help Topics"},
    {1, 32823, "&Need Assistance..."},
    {1, 0, nullptr},
    {1, 57664, "&About Ostrane..."},
};

// Tool bar 105; its pictures are bitmap 105, one per button in this order.
static const KvResMenuItem frameToolBar[] = {
    {0, 57600, "New"},          {0, 57601, "Open"},      {0, 57603, "Save"},          {0, 57607, "Print"},
    {0, 0, nullptr},            {0, 32790, "Tables"},    {0, 32780, "Columns"},       {0, 32781, "Row Conditions"},
    {0, 32782, "Sorting"},      {0, 32783, "Refresh"},   {0, 0, nullptr},             {0, 32792, "Table"},
    {0, 32793, "Columns"},      {0, 32786, "Indexes"},   {0, 32788, "Privileges"},    {0, 0, nullptr},
    {0, 32789, "Sets"},
};

// The menu is listed by number with a null name, the tool bar by name with number 0, so a lookup
// must handle both. In the rows of frameMenu, level 0 with a text and id 0 heads a popup, as
// "&File" does; level 1 with an id is a command; id 0 with a null text is a separator. The tool
// bar rows are all at level 0, so the level alone does not mark a popup. Its 17 rows make 14
// buttons and 3 separators, and only the buttons have pictures.
static const KvResMenu transferMenus[] = {
    {105, nullptr, frameMenu, KV_COUNT(frameMenu)},
    {0, "Toolbar105", frameToolBar, KV_COUNT(frameToolBar)},
};

// The extern declaration has to stand before the definition. A const object defined at namespace
// scope with no earlier extern declaration is local to its source file, and code elsewhere that
// names kvTransferTexts could not be linked.
extern const KvResourcePart kvTransferTexts;
// This part supplies strings and menus but no dialogs, so the dialog members are left to their
// default or empty values. Code that walks the parts must go by the counts and not expect a table
// of each kind. The part refers to transferMenus, which refers in turn to frameMenu and
// frameToolBar; these are static arrays, so the chain of addresses holds for the program's whole
// run.
const KvResourcePart kvTransferTexts = {
    .strings = transferStrings,
    .stringCount = KV_COUNT(transferStrings),
    .menus = transferMenus,
    .menuCount = KV_COUNT(transferMenus),
};
