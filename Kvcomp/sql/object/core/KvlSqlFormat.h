// KvlSqlFormat: the options with which SQL objects write themselves as text,
// made from one of five presets (run time, edit text, dialog list, ROLAP run
// time, report-services text) and then changed one option at a time.
#pragma once

#include "DulSqlObject.h"
#include "KvsqlExport.h"

#include <mfc/CObject.h>

#include <cstdint>

// Defines the option types and the value class that carries them to the code that writes SQL. A
// caller picks a preset by construction or assignment, then adjusts single options by assigning a
// value of the matching enum, whose type alone selects the option. Each assignment returns the
// object, so they can be chained. The getters return options as stored, while GetNeatString,
// GetLiteralFormat and GetColumnNameFormat translate them into what a writer needs.
enum SqlTextFormat : std::int32_t {
    OrvelRuntimeFormat = 0,
    OrvelEditTextFormat = 1,
    OrvelDialogListFormat = 2,
    RolapRunTimeFormat = 3,
    FolianServicesTextFormat = 4
};
// NeatBlank separates with one space; the other two start a new line, and only NeatLineBreakTab
// can add a tab.
enum SqlNeatSpace : std::int32_t { NeatBlank = 0, NeatLineBreak = 1, NeatLineBreakTab = 2 };
enum SqlVariableResolution : std::int32_t { VariablesKept = 0, VariablesResolved = 1 };
enum SqlVariableValue : std::int32_t { VariableValueText = 0 };
enum SqlObjectAliasResolution : std::int32_t { AliasesKept = 0, AliasesResolved = 1 };
enum SqlLiteralFormat : std::int32_t { OdbcEscapeLiteralFormat = 0, RegionalLiteralFormat = 1 };
enum SqlFormOfName : std::int32_t { Names = 0, SystemNames = 1, Descriptions = 2, ListBoxNames = 3 };
enum SqlNameQualification : std::int32_t { NamesUnqualified = 0, NamesQualified = 1 };
enum SqlNameDelimiters : std::int32_t { NamesUndelimited = 0, NamesDelimited = 1 };
enum SqlDescriptionDelimiters : std::int32_t { DescriptionsUndelimited = 0, DescriptionsDelimited = 1 };
// RunTimeTransformed also decides the column name form, whatever SqlFormOfName says;
// ServicesTransformed does not.
enum SqlRunTimeTransforms : std::int32_t { NoTransforms = 0, RunTimeTransformed = 1, ServicesTransformed = 2 };
enum SqlSelectItemAliasing : std::int32_t { NoAlias = 0, ColumnAlias = 1, ItemNameOrColumnAlias = 2 };

// Copies are independent, since the only state is a plain struct of values. The preset constructor
// is not explicit, so a bare SqlTextFormat converts to a format where one is expected.
class KVSQL_EXPORT KvlSqlFormat : public CObject {
public:
    // A preset outside 0 to 4 gives the run-time preset.
    KvlSqlFormat(SqlTextFormat preset = OrvelRuntimeFormat);
    // CObject is default constructed because MFC does not allow it to be copied.
    KvlSqlFormat(const KvlSqlFormat& other) : CObject(), m_options(other.m_options) {}
    ~KvlSqlFormat() override = default;

    KvlSqlFormat& operator=(const KvlSqlFormat& other);
    // A preset outside 0 to 4 changes nothing.
    KvlSqlFormat& operator=(SqlTextFormat preset);
    // These enums are unscoped and convert to integers, so a new option type needs its own
    // overload here. Without one, assigning it would still compile, pick the unsigned long
    // overload and change the row count.
    KvlSqlFormat& operator=(SqlNeatSpace value) { return Set(m_options.neatSpace, value); }
    KvlSqlFormat& operator=(SqlVariableResolution value) { return Set(m_options.variableResolution, value); }
    KvlSqlFormat& operator=(SqlVariableValue value) { return Set(m_options.variableValue, value); }
    KvlSqlFormat& operator=(SqlObjectAliasResolution value) { return Set(m_options.aliasResolution, value); }
    KvlSqlFormat& operator=(SqlLiteralFormat value) { return Set(m_options.literalFormat, value); }
    KvlSqlFormat& operator=(SqlFormOfName value) { return Set(m_options.formOfName, value); }
    KvlSqlFormat& operator=(SqlNameQualification value) { return Set(m_options.nameQualification, value); }
    KvlSqlFormat& operator=(SqlNameDelimiters value) { return Set(m_options.nameDelimiters, value); }
    KvlSqlFormat& operator=(SqlDescriptionDelimiters value) { return Set(m_options.descriptionDelimiters, value); }
    KvlSqlFormat& operator=(SqlRunTimeTransforms value) { return Set(m_options.runTimeTransforms, value); }
    KvlSqlFormat& operator=(SqlSelectItemAliasing value) { return Set(m_options.selectItemAliasing, value); }
    // The optimisation row count (0: none).
    KvlSqlFormat& operator=(unsigned long rowCount);

    // Each preset overwrites all options, so call it before setting single ones.
    void PresetOrvelRuntimeFormat();
    void PresetOrvelEditTextFormat();
    void PresetOrvelDialogListFormat();
    void PresetRolapRunTimeFormat();
    void PresetFolianServicesTextFormat();

    SqlNeatSpace NeatSpace() const { return m_options.neatSpace; }
    SqlVariableResolution VariableResolution() const { return m_options.variableResolution; }
    SqlVariableValue VariableValue() const { return m_options.variableValue; }
    SqlObjectAliasResolution AliasResolution() const { return m_options.aliasResolution; }
    SqlLiteralFormat LiteralFormat() const { return m_options.literalFormat; }
    SqlFormOfName FormOfName() const { return m_options.formOfName; }
    SqlNameQualification NameQualification() const { return m_options.nameQualification; }
    SqlNameDelimiters NameDelimiters() const { return m_options.nameDelimiters; }
    SqlDescriptionDelimiters DescriptionDelimiters() const { return m_options.descriptionDelimiters; }
    SqlRunTimeTransforms RunTimeTransforms() const { return m_options.runTimeTransforms; }
    std::uint32_t OptimizationRowCount() const { return m_options.optimizationRowCount; }
    // Has no assignment operator of its own: it is 1 after the ROLAP preset and 0 after any other,
    // until the next preset or copy.
    std::int32_t UseRolapProperties() const { return m_options.useRolapProperties; }
    SqlSelectItemAliasing SelectItemAliasing() const { return m_options.selectItemAliasing; }

    // Compares option values, not the preset they came from: an edit text format changed to
    // NeatBlank and NoAlias equals the dialog list preset.
    int operator==(const KvlSqlFormat& other) const;
    int operator!=(const KvlSqlFormat& other) const { return !(*this == other); }

    // The separator written after each clause.
    CString GetNeatString(int withTab) const;
    DulSqlObject::LiteralFormat GetLiteralFormat() const;
    // The form in which column references are written.
    DulSqlObject::ColumnNameFormat GetColumnNameFormat() const;

private:
    // Option is deduced from both arguments, so pairing a field with a value of another enum does
    // not compile.
    template <typename Option>
    KvlSqlFormat& Set(Option& option, Option value)
    {
        option = value;
        return *this;
    }
    void InitializePreset(SqlTextFormat preset);

    // Thirteen 32-bit options, in their fixed order; the defaults are the
    // run-time preset.
    struct Options {
        // The presets use designated initialisers, which must follow declaration order; moving a
        // field can stop them compiling.
        SqlNeatSpace neatSpace = NeatBlank;
        SqlVariableResolution variableResolution = VariablesKept;
        SqlVariableValue variableValue = VariableValueText;
        SqlObjectAliasResolution aliasResolution = AliasesKept;
        SqlLiteralFormat literalFormat = OdbcEscapeLiteralFormat;
        // With the run-time default of runTimeTransforms this has no effect on
        // GetColumnNameFormat; it counts once the transforms are changed.
        SqlFormOfName formOfName = SystemNames;
        SqlNameQualification nameQualification = NamesQualified;
        SqlNameDelimiters nameDelimiters = NamesUndelimited;
        SqlDescriptionDelimiters descriptionDelimiters = DescriptionsDelimited;
        SqlRunTimeTransforms runTimeTransforms = RunTimeTransformed;
        // Assigned through the unsigned long overload and narrowed to 32 bits there.
        std::uint32_t optimizationRowCount = 0;
        std::int32_t useRolapProperties = 0;
        SqlSelectItemAliasing selectItemAliasing = ItemNameOrColumnAlias;
        // Compares field by field, so a new field joins the comparison of formats without further
        // code.
        bool operator==(const Options&) const = default;
    };
    Options m_options;
};
