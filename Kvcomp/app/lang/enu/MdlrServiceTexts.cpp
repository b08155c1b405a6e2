// Texts of the analysis data services' entry points for other programs
// (remote files, output names) and of the migration dialog.
#include "KvResourceTable.h"
#include "KvWinTypes.h"

#include <iterator>

// Supplies the messages of the file entry points and the wording of the migration dialog. The
// three steps exist twice: strings 17962 to 17964 speak of query files, while controls 17980 to
// 17982 speak of report files and add the OLAP server. A change to the procedure has to be made in
// both sets; the third step reads the same in each.
static const KvResString serviceStrings[] = {
    {2116, "No file name was given."},
    {2117, "The file %1 could not be read."},
    {2118, "The file %1 could not be written."},
    {2119, "The text is longer than the %1 bytes the program provided for it, so it was not handed over."},
    {2123, "Choose a file name and try again."},
    {2462, "Schedule instances on the server use this file. Save it all the same?"},
    {17962, "1. Choose the folder whose query files are to be migrated."},
    {17963, "2. Connect each data source the query files use."},
    {17964, "3. Start the migration; the log lists each file."},
};

// The button with IDOK reads "Close", and the table has no Cancel row. Its nine access keys are
// all different, hence the letters marked inside words, as in "Connec&ted:".
static const KvResControlText migrationTexts[] = {
    {17980, "1. Choose the folder whose report files are to be migrated."},
    {17969, "&Choose files..."},
    {17971, "C&ollapse folders"},
    {17981, "2. Connect each data source and OLAP server the report files use."},
    {17975, "&Data source:"},
    {17974, "Co&nnect"},
    {17985, "O&LAP server:"},
    {17984, "Lo&g in"},
    {17986, "Connec&ted:"},
    {17982, "3. Start the migration; the log lists each file."},
    {17968, "&Start"},
    {IDOK, "Close"},
    {57670, "&Help"},
};

static const KvResDialog serviceDialogs[] = {
    {77, "Migrate Files", migrationTexts, static_cast<int>(std::size(migrationTexts))},
};

extern const KvResourcePart kvMdlrServiceTexts;
const KvResourcePart kvMdlrServiceTexts = {
    .strings = serviceStrings,
    .stringCount = static_cast<int>(std::size(serviceStrings)),
    .dialogs = serviceDialogs,
    .dialogCount = static_cast<int>(std::size(serviceDialogs)),
};
