// KvlSqlFormat: the five presets and the values derived from the options.
#include "KvlSqlFormat.h"

// Holds one set of options and derives from it the separator, literal form and column name form
// used when SQL is written. Construction and assignment from a preset go through InitializePreset,
// whose Preset methods replace the whole option set, including a row count set earlier. A preset
// therefore has to come first and single options after it. A value that matches no case leaves the
// options alone, which in this constructor means the member defaults.
KvlSqlFormat::KvlSqlFormat(SqlTextFormat preset)
{
    InitializePreset(preset);
}

KvlSqlFormat& KvlSqlFormat::operator=(const KvlSqlFormat& other)
{
    // Only the options are copied; the CObject base has no state to carry over and cannot be
    // assigned.
    m_options = other.m_options;
    return *this;
}

KvlSqlFormat& KvlSqlFormat::operator=(SqlTextFormat preset)
{
    InitializePreset(preset);
    return *this;
}

KvlSqlFormat& KvlSqlFormat::operator=(unsigned long rowCount)
{
    m_options.optimizationRowCount = static_cast<std::uint32_t>(rowCount);
    return *this;
}

void KvlSqlFormat::InitializePreset(SqlTextFormat preset)
{
    switch (preset) {
    case OrvelRuntimeFormat: PresetOrvelRuntimeFormat(); break;
    case OrvelEditTextFormat: PresetOrvelEditTextFormat(); break;
    case OrvelDialogListFormat: PresetOrvelDialogListFormat(); break;
    case RolapRunTimeFormat: PresetRolapRunTimeFormat(); break;
    case FolianServicesTextFormat: PresetFolianServicesTextFormat(); break;
    }
}

void KvlSqlFormat::PresetOrvelRuntimeFormat()
{
    // The member defaults of Options are this preset, so changing a default there changes run-time
    // text too.
    m_options = Options{};
}

void KvlSqlFormat::PresetOrvelEditTextFormat()
{
    // Options not named here keep their run-time defaults, for example qualified names and
    // ItemNameOrColumnAlias.
    m_options = Options{.neatSpace = NeatLineBreakTab,
                        .variableResolution = VariablesResolved,
                        .aliasResolution = AliasesResolved,
                        .literalFormat = RegionalLiteralFormat,
                        .formOfName = Names,
                        .nameDelimiters = NamesDelimited,
                        .runTimeTransforms = NoTransforms};
}

void KvlSqlFormat::PresetOrvelDialogListFormat()
{
    // Starts from the edit text, so a change to that preset reaches this one as well.
    PresetOrvelEditTextFormat();
    m_options.neatSpace = NeatBlank;
    m_options.selectItemAliasing = NoAlias;
}

void KvlSqlFormat::PresetRolapRunTimeFormat()
{
    PresetOrvelRuntimeFormat();
    m_options.variableResolution = VariablesKept;
    // No other preset sets this, and each of them puts it back to 0 by replacing the options.
    m_options.useRolapProperties = 1;
}

void KvlSqlFormat::PresetFolianServicesTextFormat()
{
    // Form of name stays SystemNames and literals stay in the ODBC escape form, both from the
    // defaults.
    m_options = Options{.variableResolution = VariablesResolved,
                        .aliasResolution = AliasesResolved,
                        .nameDelimiters = NamesDelimited,
                        .runTimeTransforms = ServicesTransformed};
}

int KvlSqlFormat::operator==(const KvlSqlFormat& other) const
{
    return this == &other || m_options == other.m_options;
}

CString KvlSqlFormat::GetNeatString(int withTab) const
{
    switch (m_options.neatSpace) {
    case NeatBlank: return " ";
    case NeatLineBreak: return "\r\n";
    // Only this setting looks at withTab.
    case NeatLineBreakTab: return withTab != 0 ? "\r\n\t" : "\r\n";
    }
    return "";
}

DulSqlObject::LiteralFormat KvlSqlFormat::GetLiteralFormat() const
{
    return m_options.literalFormat == OdbcEscapeLiteralFormat ? DulSqlObject::OdbcEscapeLiterals
                                                              : DulSqlObject::RegionalLiterals;
}

DulSqlObject::ColumnNameFormat KvlSqlFormat::GetColumnNameFormat() const
{
    // Run-time transforms win over the form of name: the run-time preset has SystemNames yet gives
    // RunTimeName, while the services preset gets past this test and gives QualifiedSystemName.
    if (m_options.runTimeTransforms == RunTimeTransformed)
        return DulSqlObject::RunTimeName;
    switch (m_options.formOfName) {
    case SystemNames: return DulSqlObject::QualifiedSystemName;
    case Descriptions: return DulSqlObject::DescribedName;
    case ListBoxNames: return DulSqlObject::ListBoxName;
    default: return DulSqlObject::QualifiedName;
    }
}
