// Texts of the analysis data services' remote file dialogs: the open and save
// page, its data-view tree, its tool bar and its messages.
#include "KvResourceTable.h"
#include "KvWinTypes.h"

#include <iterator>

// Supplies the wording of the remote file dialogs, exported as one part of strings and one dialog.
// A line feed has two uses here: in 647 it breaks the message, while in 32961 to 32963 it parts a
// longer prompt from a short title, as MFC does for tool bar commands. Dropping it there would run
// the two together.
static const KvResString fileDialogStrings[] = {
    {11, "ODBC Data Sources"},
    {633, "&Save"},
    {634, "&Open"},
    {640, "Data View"},
    {643, "Save As"},
    {644, "'%1' is not a valid file name."},
    {646, "The file '%1' does not exist."},
    {647, "The file '%1' already exists.\nDo you want to replace it?"},
    {651, "Open"},
    {802, "Files cannot be saved in the root folder of a server. Choose a folder first."},
    {804, "Select Files"},
    {805, "&Select"},
    {806, "The path or name is longer than the caller can take."},
    {2449, "No Kestrova Server is defined. Do you want to add one?"},
    {2450, "No ODBC data source of the suite's driver is defined on this computer."},
    {32961, "Up one level\nUp One Level"},
    {32962, "Create a new collection\nNew Collection"},
    {32963, "Create a new folder\nNew Folder"},
};

// The confirm button starts as "Open"; the strings also hold "&Save" and "&Select" for the other
// uses of the dialog.
static const KvResControlText fileDialogTexts[] = {
    {627, "File &name:"}, {626, "Files of &type:"}, {IDOK, "&Open"}, {IDCANCEL, "Cancel"}, {57670, "&Help"},
};

static const KvResDialog fileDialogDialogs[] = {
    {624, "Open", fileDialogTexts, static_cast<int>(std::size(fileDialogTexts))},
};

extern const KvResourcePart kvMdlrFileDialogTexts;
const KvResourcePart kvMdlrFileDialogTexts = {
    .strings = fileDialogStrings,
    .stringCount = static_cast<int>(std::size(fileDialogStrings)),
    .dialogs = fileDialogDialogs,
    .dialogCount = static_cast<int>(std::size(fileDialogDialogs)),
};
