// Texts of the analysis data services' remote file dialogs: the open and save
// page, its data-view tree, its tool bar and its messages, and the
// published-properties sheet with its general and security pages.
#include "KvResourceTable.h"
#include "KvWinTypes.h"

#include <iterator>

static const KvResString fileDialogStrings[] = {
    {11, "ODBC Data Sources"},
    {343, "Days"},
    {344, "Years"},
    {345, "Months"},
    {348, "Please enter a title."},
    {349, "Choose at least one group, or another choice of who may read and change the file."},
    {350, "No group is chosen. Do you want to go on without one?"},
    {633, "&Save"},
    {636, "Everyone may read"},
    {637, "Everyone may read and change"},
    {638, "Nobody else has access"},
    {639, "No access of its own"},
    {634, "&Open"},
    {640, "Data View"},
    {643, "Save As"},
    {644, "'%1' is not a valid file name."},
    {646, "The file '%1' does not exist."},
    {647, "The file '%1' already exists.\nDo you want to replace it?"},
    {648, "Collection &kind:"},
    {649, "Library"},
    {650, "Do you want to delete '%1'?"},
    {651, "Open"},
    {800, "New Folder"},
    {801, "Properties"},
    {802, "Files cannot be saved in the root folder of a server. Choose a folder first."},
    {804, "Select Files"},
    {805, "&Select"},
    {806, "The path or name is longer than the caller can take."},
    {807, "'%1' cannot be used as a folder name: use one name without '/', '\\', ':' or control characters, other than . and .."},
    {808, "Expiry date"},
    {2449, "No Kestrova Server is defined. Do you want to add one?"},
    {2450, "No ODBC data source of the suite's driver is defined on this computer."},
    {32961, "Up one level\nUp One Level"},
    {32962, "Create a new collection\nNew Collection"},
    {32963, "Create a new folder\nNew Folder"},
};

static const KvResControlText fileDialogTexts[] = {
    {627, "File &name:"}, {626, "Files of &type:"}, {IDOK, "&Open"}, {IDCANCEL, "Cancel"}, {57670, "&Help"},
};

// Access keys differ from the file page's, with which these pages share the save sheet.
static const KvResControlText generalTexts[] = {
    {1000, "T&itle:"},           {722, "&Author:"},    {727, "&Language:"},     {726, "&Keywords:"},
    {719, "Pick a ke&yword:"},   {1015, "A&bstract:"}, {724, "Expires:"},       {1008, "Ne&ver"},
    {1009, "On &date:"},         {1010, "After a &period:"}, {717, "after each run"},
};

static const KvResControlText securityTexts[] = {
    {1006, "Who may read"},      {1008, "&Everyone"},       {1009, "As the &folder"}, {1010, "These &groups:"},
    {1007, "Who may change"},    {1013, "The p&ublisher"},  {1014, "As its folde&r"}, {1015, "Groups that &may change:"},
};

static const KvResControlText newFolderTexts[] = {
    {627, "&Name:"}, {646, "&Access for everyone:"}, {IDOK, "OK"}, {IDCANCEL, "Cancel"}, {IDHELP, "&Help"},
};

// The popup menus of the dialog's trees, by the kind of item.
static const KvResMenuItem serverRootMenu[] = {{0, 0, "Servers"}, {1, 17048, "&Add Server..."}, {1, 32944, "&Refresh"}};
static const KvResMenuItem serverMenu[] = {
    {0, 0, "Server"},           {1, 33084, "&Open"},        {1, 0, nullptr},           {1, 17046, "&Connect"},
    {1, 17047, "&Disconnect"}, {1, 17050, "&Edit Server..."}, {1, 32963, "&New Folder..."}, {1, 32944, "&Refresh"},
};
static const KvResMenuItem folderMenu[] = {
    {0, 0, "Folder"},          {1, 33084, "&Open"},         {1, 32963, "&New Folder..."}, {1, 32796, "&Delete"},
    {1, 32944, "&Refresh"},    {1, 33127, "Propert&ies..."}, {1, 0, nullptr},           {1, 0, "&Everyone"},
    {2, 33086, "May &read"},   {2, 33087, "May read and &change"}, {2, 33088, "&No access"},
};
static const KvResMenuItem fileMenu[] = {
    {0, 0, "File"}, {1, 33084, "&Open"}, {1, 32796, "&Delete"}, {1, 33127, "Propert&ies..."},
    {1, 0, nullptr}, {1, 0, "&Everyone"}, {2, 33086, "May &read"}, {2, 33087, "May read and &change"},
    {2, 33088, "&No access"},
};
static const KvResMenuItem dataSourceMenu[] = {{0, 0, "Data source"}, {1, 33084, "&Open"}, {1, 32962, "&New Collection..."}};
static const KvResMenuItem dataViewRootMenu[] = {{0, 0, "Data sources"}, {1, 33084, "&Open"}};
static const KvResMenuItem collectionMenu[] = {{0, 0, "Collection"}, {1, 33084, "&Open"}};
static const KvResMenuItem viewMenu[] = {{0, 0, "View"}, {1, 33084, "&Open"}, {1, 32796, "&Delete"}};

static const KvResMenu fileDialogMenus[] = {
    {268, nullptr, serverRootMenu, static_cast<int>(std::size(serverRootMenu))},
    {269, nullptr, serverMenu, static_cast<int>(std::size(serverMenu))},
    {270, nullptr, folderMenu, static_cast<int>(std::size(folderMenu))},
    {271, nullptr, fileMenu, static_cast<int>(std::size(fileMenu))},
    {272, nullptr, dataSourceMenu, static_cast<int>(std::size(dataSourceMenu))},
    {273, nullptr, dataViewRootMenu, static_cast<int>(std::size(dataViewRootMenu))},
    {164, nullptr, collectionMenu, static_cast<int>(std::size(collectionMenu))},
    {274, nullptr, viewMenu, static_cast<int>(std::size(viewMenu))},
};

static const KvResDialog fileDialogDialogs[] = {
    {249, "New Folder", newFolderTexts, static_cast<int>(std::size(newFolderTexts))},
    {624, "Open", fileDialogTexts, static_cast<int>(std::size(fileDialogTexts))},
    {1568, "General", generalTexts, static_cast<int>(std::size(generalTexts))},
    {1567, "Security", securityTexts, static_cast<int>(std::size(securityTexts))},
};

extern const KvResourcePart kvMdlrFileDialogTexts;
const KvResourcePart kvMdlrFileDialogTexts = {
    .strings = fileDialogStrings,
    .stringCount = static_cast<int>(std::size(fileDialogStrings)),
    .menus = fileDialogMenus,
    .menuCount = static_cast<int>(std::size(fileDialogMenus)),
    .dialogs = fileDialogDialogs,
    .dialogCount = static_cast<int>(std::size(fileDialogDialogs)),
};
