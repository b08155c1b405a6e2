// The text format options: the five presets option by option, single
// options changed after a preset, and the three values derived from them.
#include <KvlSqlFormat.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One expected result: the 13 numbers stand at the same positions as the values that OptionsOf
// returns, so a new option has to be added at the same place in both.
struct PresetCase {
    SqlTextFormat preset;
    int options[13]; // in the order of the getters below
};

// The order of the rows matters to the chaining test below, which takes the dialog list preset as
// row 2.
const PresetCase kPresets[] = {
    {OrvelRuntimeFormat, {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 2}},
    {OrvelEditTextFormat, {2, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 2}},
    {OrvelDialogListFormat, {0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0}},
    {RolapRunTimeFormat, {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 2}},
    {FolianServicesTextFormat, {0, 1, 0, 1, 0, 1, 1, 1, 1, 2, 0, 0, 2}},
};

std::vector<int> OptionsOf(const KvlSqlFormat& f)
{
    // A braced list accepts no narrowing conversion, hence the cast of the row count. Tests
    // overwrite single positions: 5 is the form of name, 10 the row count.
    return {f.NeatSpace(),         f.VariableResolution(),
            f.VariableValue(),     f.AliasResolution(),
            f.LiteralFormat(),     f.FormOfName(),
            f.NameQualification(), f.NameDelimiters(),
            f.DescriptionDelimiters(), f.RunTimeTransforms(),
            static_cast<int>(f.OptimizationRowCount()), f.UseRolapProperties(),
            f.SelectItemAliasing()};
}

TEST(KvlSqlFormat, EachPresetSetsEveryOptionWhicheverWayItIsChosen)
{
    for (const PresetCase& c : kPresets) {
        const std::vector<int> expected(std::begin(c.options), std::end(c.options));
        EXPECT_EQ(OptionsOf(KvlSqlFormat(c.preset)), expected) << "constructed " << c.preset;
        // Starts from another preset with two options changed, so that an option the preset
        // assignment failed to set would show. The rows have 0 for the row count, for example, so
        // a leftover 500 would fail.
        KvlSqlFormat assigned(FolianServicesTextFormat);
        assigned = NeatLineBreak;
        assigned = 500ul;
        assigned = c.preset;
        EXPECT_EQ(OptionsOf(assigned), expected) << "assigned " << c.preset;
    }
    KvlSqlFormat called(OrvelEditTextFormat);
    called.PresetRolapRunTimeFormat();
    EXPECT_TRUE(called == KvlSqlFormat(RolapRunTimeFormat));
    called.PresetFolianServicesTextFormat();
    EXPECT_TRUE(called == KvlSqlFormat(FolianServicesTextFormat));
}

TEST(KvlSqlFormat, PresetOutOfRangeChangesNothingAndConstructsTheRunTimePreset)
{
    KvlSqlFormat edit(OrvelEditTextFormat);
    // The edit text preset differs from the default one, in neat space for example (2 against 0),
    // so a fall back to the default would be noticed here.
    edit = static_cast<SqlTextFormat>(5);
    EXPECT_TRUE(edit == KvlSqlFormat(OrvelEditTextFormat));
    edit = static_cast<SqlTextFormat>(-1);
    EXPECT_TRUE(edit == KvlSqlFormat(OrvelEditTextFormat));
    // A constructor has no earlier options to keep, so an unknown preset gives the same options as
    // the default constructor.
    EXPECT_TRUE(KvlSqlFormat(static_cast<SqlTextFormat>(9)) == KvlSqlFormat());
}

TEST(KvlSqlFormat, SingleOptionAssignmentsChainAndKeepTheRestOfThePreset)
{
    KvlSqlFormat format(OrvelDialogListFormat);
    (format = SystemNames) = 25ul;
    // The expectation is row 2 with positions 5 and 10 replaced. Both changes reach the same
    // object only because the first assignment returns the format itself; on a returned copy the
    // row count would stay 0.
    std::vector<int> expected(std::begin(kPresets[2].options), std::end(kPresets[2].options));
    expected[5] = SystemNames;
    expected[10] = 25;
    EXPECT_EQ(OptionsOf(format), expected);

    KvlSqlFormat copy(format);
    EXPECT_TRUE(copy == format);
    // Changes the copy alone: the two become unequal, while the form of name set before the copy
    // was made stays in it.
    copy = ColumnAlias;
    EXPECT_TRUE(copy != format);
    EXPECT_EQ(copy.FormOfName(), SystemNames);
}

TEST(KvlSqlFormat, FormatsDifferingOnlyInRolapPropertiesAreUnequal)
{
    const KvlSqlFormat runTime(OrvelRuntimeFormat);
    // In kPresets these two rows differ only at position 11, 0 against 1, so the comparison has to
    // include the ROLAP option.
    const KvlSqlFormat rolap(RolapRunTimeFormat);
    EXPECT_TRUE(runTime != rolap);
    // Equal options make equal formats, however each was reached.
    KvlSqlFormat reached(RolapRunTimeFormat);
    reached = OrvelRuntimeFormat;
    EXPECT_TRUE(reached == runTime);
    EXPECT_FALSE(reached != runTime);
    reached = RolapRunTimeFormat;
    EXPECT_TRUE(reached == rolap);
    EXPECT_TRUE(KvlSqlFormat() == runTime);
}

TEST(KvlSqlFormat, NeatStringFollowsTheNeatSpaceOption)
{
    struct Case {
        int neatSpace;
        const char* plain;
        const char* withTab;
    };
    // The argument of GetNeatString asks for the tab, but it has an effect only with
    // NeatLineBreakTab. The value 7 is no known option and gives an empty string, not a null
    // pointer.
    const Case cases[] = {
        {NeatBlank, " ", " "},
        {NeatLineBreak, "\r\n", "\r\n"},
        {NeatLineBreakTab, "\r\n", "\r\n\t"},
        {7, "", ""},
    };
    for (const Case& c : cases) {
        KvlSqlFormat format;
        format = static_cast<SqlNeatSpace>(c.neatSpace);
        EXPECT_STREQ(format.GetNeatString(0), c.plain) << c.neatSpace;
        EXPECT_STREQ(format.GetNeatString(1), c.withTab) << c.neatSpace;
    }
    EXPECT_STREQ(KvlSqlFormat(OrvelEditTextFormat).GetNeatString(1), "\r\n\t");
}

TEST(KvlSqlFormat, ColumnNameFormatPutsRunTimeTransformsBeforeTheFormOfName)
{
    struct Case {
        SqlTextFormat preset;
        int formOfName; // -1: as the preset has it
        DulSqlObject::ColumnNameFormat expected;
    };
    // Run-time transforms of 1 give RunTimeName whatever the form of name is. The Folian preset
    // has 2 there, which does not count as such, so its form of name decides. An unknown form, 9,
    // falls back to QualifiedName.
    const Case cases[] = {
        {OrvelRuntimeFormat, -1, DulSqlObject::RunTimeName},
        {OrvelRuntimeFormat, Descriptions, DulSqlObject::RunTimeName},
        {RolapRunTimeFormat, ListBoxNames, DulSqlObject::RunTimeName},
        {OrvelEditTextFormat, -1, DulSqlObject::QualifiedName},
        {OrvelDialogListFormat, -1, DulSqlObject::QualifiedName},
        {FolianServicesTextFormat, -1, DulSqlObject::QualifiedSystemName},
        {FolianServicesTextFormat, Descriptions, DulSqlObject::DescribedName},
        {FolianServicesTextFormat, ListBoxNames, DulSqlObject::ListBoxName},
        {FolianServicesTextFormat, 9, DulSqlObject::QualifiedName},
    };
    for (const Case& c : cases) {
        KvlSqlFormat format(c.preset);
        if (c.formOfName >= 0)
            format = static_cast<SqlFormOfName>(c.formOfName);
        EXPECT_EQ(format.GetColumnNameFormat(), c.expected) << c.preset << " " << c.formOfName;
    }
}

TEST(KvlSqlFormat, LiteralFormatIsOdbcEscapesOnlyForZero)
{
    KvlSqlFormat format;
    EXPECT_EQ(format.GetLiteralFormat(), DulSqlObject::OdbcEscapeLiterals);
    // No row of kPresets uses 3. Together with the 1 of the edit text preset it shows that the
    // choice depends on zero or not zero, not on one particular value.
    format = static_cast<SqlLiteralFormat>(3);
    EXPECT_EQ(format.GetLiteralFormat(), DulSqlObject::RegionalLiterals);
    EXPECT_EQ(KvlSqlFormat(OrvelEditTextFormat).GetLiteralFormat(), DulSqlObject::RegionalLiterals);
}

} // namespace
