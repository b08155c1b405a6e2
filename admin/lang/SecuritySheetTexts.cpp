// The texts of the quick object sheets and of the security import.
#include "KvResourceTable.h"

#include <iterator>

// Supplies the object sheets and the security import with their texts, as static tables that one
// exported KvResourcePart points to. Each dialog row ties an id and a title to the list of its
// control captions and to the length of that list. The tables are constant and last as long as the
// program, so the pointers in the part stay valid throughout.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// The number of a placeholder, not its position, tells which value goes there: 9052 names %3, then
// %2, then %1, so a reworded text may move them but must not renumber them. The texts on the field
// count fit together: 9049 speaks of fewer than five and 9175 of more than six, which leaves five
// or six as the normal case.
static const KvResString strings[] = {
    {131, "Library Aliases"},
    {132, "Table Aliases"},
    {133, "Column Aliases"},
    {3004, "Add to Favorites"},
    {3006, "Application Security"},
    {3007, "Table Security"},
    {3008, "Column Security"},
    {3009, "Library Security"},
    {15046, "You may not manage some of the objects found; none of them was added."},
    // The security import.
    {9020, "Import Security"},
    {9021, "Authority not recognised"},
    {9022, "Library missing"},
    {9023, "Open Security File"},
    {9179, "Change refused"},
    {9049, "The first line of %1 has fewer than five tab-separated fields. Import the file all the same?"},
    {9051, "Sample of %1"},
    {9052, "The authority %3 of profile %2 on %1 is neither READ, MANAGE, EXCLUDE, *DELETE nor an authority string."},
    {9053, "The line names no library: %1"},
    {9054, "The change of profile %2 on %1 (authority %3, row rule %4) was refused: there is nothing to remove, or the rule did not pass its check."},
    {9055, "Profile missing"},
    {9056, "The line names no profile: %1"},
    {9057, "Authority missing"},
    {9058, "The line for profile %2 on %1 has no authority."},
    {9169, "The file %1 could not be read to its end (%2); nothing was imported."},
    {9170, "Name not valid"},
    {9171, "%1 is not a host system name or profile name."},
    {9172, "Rule not valid"},
    {9173, "The row rule of profile %2 on %1 is longer than 1024 characters or holds a control character."},
    {9174, "Too many fields"},
    {9175, "The line has more than six tab-separated fields: %1"},
    {9176, "Not text"},
    {9177, "The line holds a NUL byte or is not valid UTF-8."},
    {9178, "Line %1: %2"},
    {9814, "The number of sample rows must be a whole number of 0 or more."},
};

static const KvResControlText libraryControls[] = {
    {13514, "&Library:"}, {3507, "Bro&wse..."}, {3509, "&Add"}, {3510, "&Remove"}};
static const KvResControlText tableControls[] = {
    {13514, "&Library:"}, {3507, "Bro&wse..."}, {13516, "&Table:"}, {3515, "Brows&e..."}, {3509, "&Add"},
    {3510, "&Remove"}};
// The ampersand marks the access key. The three browse buttons take W, E and O, so that no key in
// this dialog is used twice.
static const KvResControlText columnControls[] = {
    {13514, "&Library:"}, {3507, "Bro&wse..."}, {13516, "&Table:"}, {3515, "Brows&e..."}, {13519, "&Column:"},
    {3518, "Br&owse..."}, {3509, "&Add"}, {3510, "&Remove"}};
// These are the ids of Add and Remove in the other sheets too, but here the captions carry arrows.
static const KvResControlText applicationControls[] = {{3509, "&Add >"}, {3510, "< &Remove"}};

static const KvResControlText fileControls[] = {
    {25500, "&File:"}, {15501, "Bro&wse..."}, {15504, "&View"}, {19549, "Sample &rows:"}, {9548, "Show a Sa&mple"},
    {15503, "The first line is a &header"}, {15502, "&Show the editors"}};
static const KvResControlText reviewControls[] = {
    {15505, "&Libraries"}, {15506, "&Tables"}, {15507, "&Columns"}, {9515, "&Row Rules"},
    {15510, "&Keep the editors open"}, {15509, "&Edit..."}};

// Controls are listed apart from their dialogs, so ids such as 3509 may appear under several
// dialogs.
static const KvResDialog dialogs[] = {
    {9212, "Security File", fileControls, KV_COUNT(fileControls)},
    {9213, "Review", reviewControls, KV_COUNT(reviewControls)},
    {3204, "Applications", applicationControls, KV_COUNT(applicationControls)},
    {3205, "Columns", columnControls, KV_COUNT(columnControls)},
    {3206, "Libraries", libraryControls, KV_COUNT(libraryControls)},
    {3207, "Tables", tableControls, KV_COUNT(tableControls)},
};

// Without this extern declaration the const definition below would have internal linkage, and
// other files could not link to it.
extern const KvResourcePart kvSecuritySheetTexts;
// Menus are left out, so those members take their defaults.
const KvResourcePart kvSecuritySheetTexts = {
    .strings = strings,
    .stringCount = KV_COUNT(strings),
    .dialogs = dialogs,
    .dialogCount = KV_COUNT(dialogs),
};
