// The export's pieces that need no server: the section copy and its
// escaping, the data-type table, the working directory, connect strings,
// cut values, the stored-password decipher and the model's merging rules.
#include "ExportSetup.h"
#include "KvlDataTypes.h"
#include "KvlExportModel.h"
#include "KvlExportOdbc.h"
#include "KvlExportTexts.h"
#include "KvlStoredPassword.h"
#include "KvlTagSection.h"

#include <KvlCipher.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// The text between "(*" and the next ")" is a token; a parenthesis without the star, as in "plain
// (text) only", is copied as it stands. A value is copied as data and is not searched again:
// "*Nested" holds "(*TableOwner)" and comes out quoted, not as LIB1. A token cut off by the end of
// the text is reported as unknown even when its name has a value, and only its opening parenthesis
// is copied.
TEST(TagSection, ReplacesTokensKeepingTheirParenthesesAndEscapingValues)
{
    // "*Odd" shows the escaping: in "a(b)&c", tab, "d" each parenthesis gets single quotes around
    // it, while the ampersand and the tab become one blank each, which gives "a'('b')' c d".
    const std::map<std::string, std::string> values = {
        {"*TableOwner", "LIB1"}, {"*Odd", "a(b)&c\td"}, {"*Empty", ""}, {"*Nested", "(*TableOwner)"}};
    const struct {
        const char* text;
        const char* copied;
        std::vector<std::string> unknown;
    } cases[] = {
        {"X=(*TableOwner)\n", "X=(LIB1)\n", {}},
        {"(*Odd)", "(a'('b')' c d)", {}},
        {"(*Nested) (*Empty)", "('('*TableOwner')') ()", {}},
        {"a (*Bogus) b", "a () b", {"*Bogus"}},
        {"a (*TableOwner", "a (", {"*TableOwner"}},
        {"(*", "(", {"*"}},
        {"plain (text) only", "plain (text) only", {}},
        {"(*TableOwner)(*TableOwner))", "(LIB1)(LIB1))", {}},
    };
    for (const auto& c : cases) {
        std::vector<CString> unknown;
        const CString copied = KvlCopySection(
            c.text,
            [&](const CString& token, CString& value) {
                // The returned flag, not the value, tells an unknown token from an empty one.
                // "*Empty" and "*Bogus" both copy as "()", but "*Bogus" alone lands in the unknown
                // list.
                const auto found = values.find(std::string(token));
                value = found != values.end() ? found->second.c_str() : "";
                return found != values.end();
            },
            unknown);
        EXPECT_EQ(std::string(copied), c.copied) << c.text;
        EXPECT_EQ(std::vector<std::string>(unknown.begin(), unknown.end()), c.unknown) << c.text;
    }
}

// The length comes from the type and, for some types, the precision. DECIMAL with 9 or 10 digits
// expects 5, half the precision rounded up; precision / 2 + 1 would give 6 for 10 and fail.
// VARGRAPHIC counts two bytes a character, so 7 gives 14, while TIMESTAMP and BIGINT expect 10 and
// 8 for precisions 26 and 19. The unlisted codes 99 and 93 give an empty name, the precision as
// length and no text flag.
TEST(DataTypes, GiveNameLengthAndTextFlagByTypeCode)
{
    const struct {
        short type, precision;
        const char* name;
        short length;
        bool text;
    } cases[] = {
        {1, 12, "CHAR", 12, true},       {3, 9, "DECIMAL", 5, false},      {3, 10, "DECIMAL", 5, false},
        {11, 26, "TIMESTAMP", 10, false}, {-9, 7, "VARGRAPHIC", 14, true}, {-5, 19, "BIGINT", 8, false},
        {99, 7, "", 7, false},           {93, 3, "", 3, false},
    };
    for (const auto& c : cases) {
        const KvlColumnType type = KvlLookUpType(c.type, c.precision);
        EXPECT_EQ(std::string(type.name), c.name) << c.type;
        EXPECT_EQ(type.length, c.length) << c.type;
        EXPECT_EQ(type.text, c.text) << c.type;
    }
}

// The match is on the whole last component and on its case. In "/opt/Binder/Bin" the earlier "Bin"
// inside "Binder" must stay, and "/opt/bin" is left alone, so neither a plain text replacement nor
// a comparison without case would pass.
TEST(WorkingDirectory, TurnsOnlyALastComponentBinIntoIsv)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/kv/Bin", "/opt/kv/ISV"},          {"/opt/Binder/Bin", "/opt/Binder/ISV"},
        {"/opt/Binder", "/opt/Binder"},          {"/opt/Bin/tools", "/opt/Bin/tools"},
        {"/opt/bin", "/opt/bin"},                {"/Bin", "/ISV"},
        {"", ""},
    };
    for (const auto& [current, expected] : cases)
        EXPECT_EQ(std::string(KvlWorkingDirectory(current)), expected) << current;
}

TEST(ConnectString, KeepsEachValueOneAttribute)
{
    EXPECT_EQ(std::string(KvlConnectString("Sales", "ANNA", "PW1")),
              "DSN=Sales;UID=ANNA;PWD=PW1;APP=FERRANT;APPVERSION=3.5");
    // A value with a semicolon or brace is put in braces and its closing braces are doubled, so
    // "p}w{" becomes "{p}}w{}". Without the braces, the text after the semicolon would be read as
    // a DRIVER or PWD attribute of its own. Plain values, as in the case above, stay bare.
    EXPECT_EQ(std::string(KvlConnectString("x;DRIVER=evil.so", "A;PWD=B", "p}w{")),
              "DSN={x;DRIVER=evil.so};UID={A;PWD=B};PWD={p}}w{};APP=FERRANT;APPVERSION=3.5");
}

TEST(CutValues, EndOnACharacterBoundary)
{
    // The result is the number of leading bytes that form whole UTF-8 characters. "ab" followed by
    // a lone lead byte gives 2, and two bytes of a three-byte character after "a" give 1. Three
    // bytes of a four-byte character give 0, so a cut value can end up empty.
    const std::pair<std::string, int> cases[] = {
        {"abc", 3}, {"ab\xC3\xA9", 4}, {"ab\xC3", 2}, {"a\xE2\x82\xAC", 4}, {"a\xE2\x82", 1}, {"\xF0\x9F\x98", 0},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(KvlCharacterBoundary(text.data(), static_cast<int>(text.size())), length) << text;
}

TEST(StoredPassword, DeciphersUpperCaseLettersAndDigitsOnly)
{
    CString stored = "SECRET42";
    // Both calls change the string in place, so the enciphered text replaces the plain one before
    // it is deciphered back.
    ASSERT_TRUE(KvlAS400Encrypt(stored));
    EXPECT_TRUE(KvlDecipherStoredPassword(stored));
    EXPECT_EQ(std::string(stored), "SECRET42");

    // Deciphering stops at the first character outside the allowed set and keeps what came before
    // it: "ABcd" leaves "AB" with FALSE. A caller must therefore go by the result, not by whether
    // the string is empty.
    CString lower = "ABcd";
    ASSERT_TRUE(KvlAS400Encrypt(lower));
    EXPECT_FALSE(KvlDecipherStoredPassword(lower));
    EXPECT_EQ(std::string(lower), "AB");

    // Text that is not hexadecimal or has an odd number of digits fails and leaves the string
    // empty. The last case has a proper hexadecimal form and still fails, so form alone does not
    // make a password.
    for (const char* broken : {"XYZ", "ABC", "not hexadecimal at all!", "0123456789ABCDEF"}) {
        CString text = broken;
        EXPECT_FALSE(KvlDecipherStoredPassword(text)) << broken;
        EXPECT_EQ(std::string(text), "") << broken;
    }
}

// Arguments are chosen by number, not by position in the text. A percent sign without a digit, and
// a number beyond the arguments given, such as %3 with two arguments, stay as written.
TEST(MessageTexts, FillNumberedPlaceHolders)
{
    EXPECT_EQ(std::string(KvlFillArguments("%2 then %1, 100% %3", {"a", "b"})), "b then a, 100% %3");
}

TEST(Model, MergesUsagesAsSourceAndTarget)
{
    // The third number is the bitwise or of the first two: 2 with 1 gives 3, and 3 with 1 stays 3,
    // so adding a usage again changes nothing.
    const int cases[][3] = {{0, 1, 1}, {0, 2, 2}, {2, 1, 3}, {1, 2, 3}, {3, 1, 3}, {1, 1, 1}, {2, 2, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(KvlMergeUsage(c[0], c[1]), c[2]) << c[0] << " + " << c[1];
}

KvlTablePlace Place(const char* definition, const char* server, const char* table)
{
    KvlTablePlace place;
    place.setName = "Set";
    place.setId = 1;
    place.definitionName = definition;
    // The id is the code of the name's first letter, 76 for "Load", and so differs from the 7 that
    // the model test gives that definition in addDefinition.
    place.definitionId = definition[0];
    place.server = server;
    place.qualifier = "LIB";
    place.table = table;
    return place;
}

// Names match without regard to case: "Load" and "LOAD", "Set" and "set", "SRV" and "srv" are each
// one entry, and the values that came first are kept.
TEST(Model, KeepsFirstValuesOfSameNamesAndWritesSharedTablesInBothPhases)
{
    KvlExportModel model;
    KvlBusinessView first;
    first.name = "Load";
    first.definitionId = 7;
    first.sql = "SELECT 1";
    KvlBusinessView second = {};
    second.name = "LOAD";
    second.definitionId = 8;
    second.sql = "SELECT 2";
    ASSERT_TRUE(model.addDefinition("Set", 1, first, {"SRV", "DSN1", "U1", "P1"}, {"DW", "", "U2", ""}));
    ASSERT_TRUE(model.addDefinition("set", 1, second, {"srv", "DSN2", "U3", "P3"}, {"SRV", "", "U4", ""}));
    KvlColumnValues column;
    column.name = "ID";
    // The same column is added twice, first with its initial precision and then with 9. The loop
    // below expects 0, so the second call adds a usage but does not overwrite the column.
    ASSERT_TRUE(model.addSourceColumn(Place("Load", "SRV", "T"), &column));
    column.precision = 9;
    ASSERT_TRUE(model.addTargetColumn(Place("Load", "SRV", "T"), &column));
    KvlOlapStepValues step;
    ASSERT_TRUE(model.addOlapStep("Set", 1, step));
    ASSERT_TRUE(model.addOlapStep("Set", 1, step));

    // The model is read through cursors. After the rewind, nextSubjectArea picks the set whose
    // views and steps the following calls walk through, so it has to come before them.
    model.rewindSubjectAreas();
    CString area;
    long setId = 0;
    ASSERT_TRUE(model.nextSubjectArea(area, setId));
    const KvlBusinessView* view = model.nextBusinessView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->definitionId, 7);
    EXPECT_EQ(std::string(view->sql), "SELECT 1");
    EXPECT_EQ(model.nextBusinessView(), nullptr);
    // Steps are not merged as names are: two equal ones were added and both come back.
    EXPECT_TRUE(model.nextOlapStep(step));
    EXPECT_TRUE(model.nextOlapStep(step));
    EXPECT_FALSE(model.nextOlapStep(step));
    EXPECT_FALSE(model.nextSubjectArea(area, setId));

    // SRV is a source of one definition and the target of another: first in both phases, with its first login.
    for (bool sources : {true, false}) {
        // Selecting a phase also starts the walk again, which is why SRV can be read first in both
        // passes. Owner, table and column calls then each go one level down within the current
        // entry of the level above.
        sources ? model.selectSources() : model.selectTargets();
        KvlDatabaseLogin login;
        ASSERT_TRUE(model.nextDatabase(login));
        EXPECT_EQ(std::string(login.server), "SRV");
        EXPECT_EQ(std::string(login.dataSource), "DSN1");
        EXPECT_EQ(std::string(login.user), "U1");
        CString owner, table, description;
        ASSERT_TRUE(model.nextOwner(owner));
        ASSERT_TRUE(model.nextTable(table, description));
        KvlColumnValues held;
        ASSERT_TRUE(model.nextColumn(held));
        EXPECT_EQ(held.precision, 0);
        EXPECT_FALSE(model.nextColumn(held));
        // SRV is the only source, so in the first pass the second call fails and empties the
        // login. In the target pass DW follows.
        EXPECT_EQ(model.nextDatabase(login), !sources);
        EXPECT_EQ(std::string(login.server), sources ? "" : "DW");
    }
}

} // namespace
