// The texts of the alias editors, their dialogs, the alias file and its import.
#include "KvResourceTable.h"

#include <iterator>

// Holds the wording of the alias editors as constant tables and hands them out through one object,
// kvAliasTexts. Menu rows and control texts sit in small arrays; the menu and dialog tables point
// at those arrays with their lengths, and kvAliasTexts points at the three top tables. Numbers
// join a text to its place on the screen, so a text can be reworded while its number has to stay.
// KV_COUNT measures an array at compile time and does not compile for a bare pointer, so adding a
// row needs no count changed by hand.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// Rows are not in number order (4067 follows 4098), so a number's place says nothing about its
// row. Placeholders go by number, not position: 4081 shows %3, the length limit, before %2, the
// cut text. 4027 has its limit of 30 written into the sentence and must be edited by hand if that
// limit changes. Rows 4400 to 4451 hold two values, a three-letter language code and its name,
// parted by a tab; losing the tab would join them.
static const KvResString strings[] = {
    {4000, "Object"},
    {4001, "Alias"},
    {4002, "Description"},
    {4003, "Language"},
    {4004, "Heading 1"},
    {4005, "Heading 2"},
    {4006, "Heading 3"},
    {4007, "Allow Join"},
    {4008, "Allow List"},
    {4009, "*SYSVAL"},
    {4020, "Aliases"},
    {4021, "Add Alias"},
    {4022, "Edit Alias"},
    {4023, "Alias Editor: "},
    {4024, "Saving the Aliases"},
    {4025, "An alias cannot hold a backslash, double quote, percent sign or underscore."},
    {4026, "The headings hold at most three lines."},
    {4027, "Heading line %1 is longer than 30 characters."},
    {4028, "An alias or description cannot hold a tab, a line end or another control character."},
    {4029, "The alias was not accepted."},
    {4050, "Reading the aliases..."},
    {4051, "Reading the library aliases..."},
    {4052, "Reading the table aliases..."},
    {4053, "Reading the column aliases..."},
    {4055, "Alias not allowed"},
    {4057, "Description cut"},
    {4058, "Alias cut"},
    {4059, "Heading cut"},
    {4060, "The first line of %1 has fewer than five tab-separated fields. Import it anyway?"},
    {4061, "Choose the Alias File"},
    {4062, "Import Aliases"},
    {4063, "Saving the aliases..."},
    {4064, "Change refused"},
    {4065, "Alias Wizard"},
    {4072, "Choose the data source whose aliases you change."},
    {4073, "The first line of %1 does not look like an alias file. Append to it anyway?"},
    {4074, "%1 already exists. Replace it?"},
    {4075, "%1 could not be written: %2"},
    {4076, "%1 lines were written; the file now holds %2 lines."},
    {4077, "Export Aliases"},
    {4079, "The first lines of %1"},
    {4080, "The alias of %1 holds a backslash, double quote, percent sign or underscore: %2"},
    {4081, "The alias of %1 is longer than %3 characters and was cut: %2"},
    {4082, "The description of %1 is longer than %3 characters and was cut: %2"},
    {4083, "A heading of %1 is longer than %3 characters and was cut: %2"},
    {4084, "The alias %1 of %2 for language %3 was not accepted."},
    {4086, "The line has no library: %1"},
    {4087, "Library missing"},
    {4088, "Alias missing"},
    {4089, "The line of %1 has no alias."},
    {4090, "Unknown language"},
    {4091, "The language %1 of %2 is not known."},
    {4093, "Line refused"},
    {4094, "Line %1 has more than eleven fields: a value holds a tab."},
    {4095, "Line %1 is not UTF-8 text."},
    {4096, "A name of %1 holds a \"/\", which cannot name an object."},
    {4097, "Line %1 (%2) holds a control character."},
    {4098, "A value held a tab or line end and was written with blanks in its place:"},
    {4067, "Choose the libraries whose aliases you change."},
    {4068, "Choose the library whose tables' aliases you change."},
    {4069, "Choose the tables whose aliases you change."},
    {4070, "Choose the table whose columns' aliases you change."},
    {4071, "Choose the columns whose aliases you change."},
    {4092, "Choose the library of the table whose columns' aliases you change."},
    {4400, "ENU\tEnglish (United States)"},
    {4401, "ENG\tEnglish (United Kingdom)"},
    {4402, "ENA\tEnglish (Australia)"},
    {4403, "ENC\tEnglish (Canada)"},
    {4404, "ENZ\tEnglish (New Zealand)"},
    {4405, "FRA\tFrench"},
    {4406, "FRC\tFrench (Canada)"},
    {4407, "FRB\tFrench (Belgium)"},
    {4408, "FRS\tFrench (Switzerland)"},
    {4409, "DEU\tGerman"},
    {4410, "DES\tGerman (Switzerland)"},
    {4411, "DEA\tGerman (Austria)"},
    {4412, "ITA\tItalian"},
    {4413, "ITS\tItalian (Switzerland)"},
    {4414, "ESP\tSpanish"},
    {4415, "ESM\tSpanish (Mexico)"},
    {4416, "PTG\tPortuguese"},
    {4417, "PTB\tPortuguese (Brazil)"},
    {4418, "NLD\tDutch"},
    {4419, "NLB\tDutch (Belgium)"},
    {4420, "DAN\tDanish"},
    {4421, "NOR\tNorwegian"},
    {4422, "SVE\tSwedish"},
    {4423, "FIN\tFinnish"},
    {4424, "ISL\tIcelandic"},
    {4425, "JPN\tJapanese"},
    {4426, "KOR\tKorean"},
    {4427, "CHS\tChinese (Simplified)"},
    {4428, "CHT\tChinese (Traditional)"},
    {4429, "THA\tThai"},
    {4430, "ARA\tArabic"},
    {4431, "HEB\tHebrew"},
    {4432, "ELL\tGreek"},
    {4433, "TRK\tTurkish"},
    {4434, "RUS\tRussian"},
    {4435, "PLK\tPolish"},
    {4436, "CSY\tCzech"},
    {4437, "SKY\tSlovak"},
    {4438, "HUN\tHungarian"},
    {4439, "ROM\tRomanian"},
    {4440, "HRV\tCroatian"},
    {4441, "SLV\tSlovenian"},
    {4442, "SRL\tSerbian (Latin)"},
    {4443, "SRB\tSerbian (Cyrillic)"},
    {4444, "BGR\tBulgarian"},
    {4445, "MKD\tMacedonian"},
    {4446, "UKR\tUkrainian"},
    {4447, "ETI\tEstonian"},
    {4448, "LVI\tLatvian"},
    {4449, "LTH\tLithuanian"},
    {4450, "FAR\tFarsi"},
    {4451, "VIT\tVietnamese"},
    {4814, "The number of sample rows is a whole number of 0 or more."},
    {15034, "Yes"},
    {15035, "No"},
    {15452, "Delete the selected aliases?"},
};

// The editor's menu, its toolbar and the alias list's popup menu.
static const KvResMenuItem editorMenu[] = {
    {0, 0, "&File"},
    {1, 15845, "&Save\tCtrl+S"},
    {1, 4812, "&Export..."},
    {1, 0, nullptr},
    {1, 57607, "&Print..."},
    {1, 57609, "Print Pre&view"},
    {1, 0, nullptr},
    {1, 57602, "&Close"},
    {0, 0, "&Edit"},
    {1, 4801, "&Edit Alias...\tCtrl+E"},
    {1, 4802, "&Show Aliases..."},
    {1, 4803, "&Delete\tDel"},
    {1, 4804, "Column &Attributes..."},
    {1, 0, nullptr},
    {1, 15843, "&Undo Changes"},
    {1, 15844, "Undo A&ll Changes"},
    {1, 0, nullptr},
    {1, 4813, "&Properties"},
};
// A subset of editorMenu under the same command numbers, without save, export, print and "Undo
// All". The texts leave out the key names that editorMenu puts after a tab.
static const KvResMenuItem editorPopup[] = {
    {0, 0, "Aliases"},          {1, 4801, "&Edit Alias..."}, {1, 4802, "&Show Aliases..."},
    {1, 4803, "&Delete"},       {1, 4804, "Column &Attributes..."}, {1, 0, nullptr},
    {1, 15843, "&Undo Changes"}, {1, 0, nullptr},          {1, 4813, "&Properties"},
};
// A toolbar has no levels, so every row starts with 0, unlike a menu, where 0 marks a title.
// Number 0 with no text is a gap between buttons. The commands repeat those of editorMenu with
// shorter words and no & marks.
static const KvResMenuItem editorToolbar[] = {
    {0, 15845, "Save"}, {0, 0, nullptr},      {0, 4801, "Edit"},   {0, 4802, "Show"},  {0, 4803, "Delete"},
    {0, 4804, "Attributes"}, {0, 0, nullptr}, {0, 15843, "Undo"},  {0, 4812, "Export"},
};
// A menu is known by its number and has no name; a toolbar has number 0 and is known by its name,
// which ends in the number of its menu: "Toolbar4205" belongs to 4205.
static const KvResMenu menus[] = {
    {4205, nullptr, editorMenu, KV_COUNT(editorMenu)},
    {4206, nullptr, editorPopup, KV_COUNT(editorPopup)},
    {0, "Toolbar4205", editorToolbar, KV_COUNT(editorToolbar)},
};

// The dialogs; a label's id is its control's plus 1000.
static const KvResControlText viewControls[] = {{4512, "Aliases"}};
// By the rule above, 5501 is the label of control 4501 and 5503 that of 4503. The buttons 4505 and
// 4506 carry their text themselves, so they stand under their own numbers.
static const KvResControlText aliasControls[] = {
    {5501, "&Alias:"}, {5502, "&Description:"}, {5503, "Lan&guage:"}, {4505, "&Next"}, {4506, "&Previous"}};
// The first five rows repeat aliasControls, so a rewording there belongs here too. The g in
// "Lan&guage" leaves L free for "Allow value &lists", and each access key occurs once in the
// dialog.
static const KvResControlText columnControls[] = {
    {5501, "&Alias:"}, {5502, "&Description:"}, {5503, "Lan&guage:"}, {4505, "&Next"}, {4506, "&Previous"},
    {5510, "&Headings:"}, {4508, "Allow in &joins"}, {4509, "Allow value &lists"}};
// Four buttons, each under its own number; no label is among them, so nothing is shifted by 1000.
static const KvResControlText showControls[] = {
    {15519, "&Add..."}, {4514, "&Edit..."}, {15518, "&Delete"}, {8, "&Close"}};
// The two check texts repeat 4508 and 4509 of columnControls; keep their wording alike.
static const KvResControlText attributeControls[] = {
    {4508, "Allow in &joins"}, {4509, "Allow value &lists"}, {15521, "&Properties"}};
// Only 5524 is a label, for control 4524; the other three rows name the controls themselves.
static const KvResControlText exportControls[] = {
    {5524, "&File:"}, {4525, "&Browse..."}, {4811, "&Append to the file"}, {4810, "Write column &headings"}};
// Two labels here: 16500 belongs to control 15500 and 10549 to 9549. The button 9548 is close to
// the latter in number but is a control of its own.
static const KvResControlText fileImportControls[] = {
    {16500, "&File:"}, {15501, "Bro&wse..."}, {15504, "&View"}, {15502, "&Open the editors"}, {15503, "&Skip the first line"},
    {10549, "Sample &rows:"}, {9548, "&Preview"}};
// Without a "Delete" button the D is free, so "&Details" can use it; wizEditControls has to choose
// another letter for the same button.
static const KvResControlText importFinishControls[] = {
    {15505, "&Libraries"}, {15506, "&Tables"}, {15507, "&Columns"}, {15510, "&Keep the editors open"},
    {4514, "&Edit..."}, {4516, "&Details..."}};
// The same three kinds as in importFinishControls, but under other numbers, so the two sets are
// reworded separately.
static const KvResControlText wizTypeControls[] = {{4519, "&Libraries"}, {4520, "&Tables"}, {4521, "&Columns"}};
// "&Delete" takes the D, which is why 4516 reads "De&tails" here.
static const KvResControlText wizEditControls[] = {
    {15510, "&Keep the editor open"}, {4514, "&Edit..."}, {4516, "De&tails..."}, {4522, "&Delete"}, {15545, "&Undo"}};
// Titles do not tell dialogs apart: 4200, 4203 and 4215 are all "Aliases". Dialog numbers are also
// separate from string numbers, as 4005 is "Column Attributes" here and "Heading 2" among the
// strings.
static const KvResDialog dialogs[] = {
    {4214, "Object Kind", wizTypeControls, KV_COUNT(wizTypeControls)},
    {4215, "Aliases", wizEditControls, KV_COUNT(wizEditControls)},
    {4212, "Alias File", fileImportControls, KV_COUNT(fileImportControls)},
    {4211, "Review the Aliases", importFinishControls, KV_COUNT(importFinishControls)},
    {4200, "Aliases", viewControls, KV_COUNT(viewControls)},
    {4201, "Alias", aliasControls, KV_COUNT(aliasControls)},
    {4202, "Column Alias", columnControls, KV_COUNT(columnControls)},
    {4203, "Aliases", showControls, KV_COUNT(showControls)},
    {4005, "Column Attributes", attributeControls, KV_COUNT(attributeControls)},
    {4809, "Export Aliases", exportControls, KV_COUNT(exportControls)},
};

// A const object at namespace scope is private to its source file in C++. This declaration before
// the definition gives it external linkage; without it other files could not link to kvAliasTexts.
extern const KvResourcePart kvAliasTexts;
// Designated initializers must follow the order in which the struct declares its members. The
// object holds pointers to the static arrays above, which live as long as the program.
const KvResourcePart kvAliasTexts = {
    .strings = strings,
    .stringCount = KV_COUNT(strings),
    .menus = menus,
    .menuCount = KV_COUNT(menus),
    .dialogs = dialogs,
    .dialogCount = KV_COUNT(dialogs),
};
