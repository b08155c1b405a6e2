// The values of the tag templates' tokens: those of every section first,
// then those of the section's kind.
#include "KvlTagWriter.h"

namespace {

// Tokens match whatever their case, but only as a whole and with the leading asterisk.
bool Is(const CString& token, const char* name) { return token.CompareNoCase(name) == 0; }

CString Number(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

// The statement text without the blanks the editor writes inside parentheses and around dots.
CString CompactSql(CString sql)
{
    // Turns "SUM( T . A )" into "SUM(T.A)". The parameter is a copy, so the view's stored
    // statement is not changed.
    sql.Replace("( ", "(");
    sql.Replace(" )", ")");
    sql.Replace(" . ", ".");
    return sql;
}

} // namespace

// Finds a token's value from the members that the writer has set for the current section. True
// means that the token is known, even when its value is empty; false means that it has none in
// this kind of section.
bool KvlTagWriter::resolve(const CString& token, Kind kind, CString& value)
{
    // Tokens that are known but left blank rely on this: their branches return true without
    // setting a value.
    value.Empty();
    if (resolveCommon(token, kind, value))
        return true;
    // Kinds that break go on to the parameter table below; the others return their own resolver's
    // answer. A kind without a case here ends in resolveView.
    switch (kind) {
    case header:
    case programParameter:
        break;
    case agentSite:
    case programAgentSite:
    case sourceDatabase:
    case warehouseDatabase:
    case table:
        return resolveDatabase(token, kind, value);
    case column:
        return resolveColumn(token, value);
    default:
        return resolveView(token, kind, value);
    }
    // Built anew at each call from what writeParameter has just stored, so it always shows the
    // current parameter.
    const struct { const char* name; CString value; } parameters[] = {
        {"*TWPProgramInstanceParameterName", m_parameterName},
        {"*TWPProgramInstanceParameterOrder", Number(m_parameterOrder)},
        {"*TWPProgramInstanceParameterData", m_parameterValue},
        {"*TWPProgramInstanceParameterKey", Number(m_parameterKey)},
    };
    for (const auto& parameter : parameters)
        if (Is(token, parameter.name)) {
            value = parameter.value;
            return true;
        }
    return false;
}

// Values that do not depend on the section, except the agent site, which follows the kind. They
// are tried first, so a token listed here cannot be given another meaning by a section's resolver.
bool KvlTagWriter::resolveCommon(const CString& token, Kind kind, CString& value)
{
    const KvlExportSettings& settings = m_context.settings();
    // Looking up this token changes state: with the counter at 7 the first lookup gives 7 and the
    // next gives 8. Each occurrence must therefore be resolved exactly once.
    if (Is(token, "*CurrentCheckPointID++"))
        value = Number(m_checkpoint++);
    else if (Is(token, "*SecurityGroup"))
        value = "Default Security Group";
    else if (Is(token, "*AgentSite"))
        value = kind == programAgentSite || kind == programInstance ? settings.programAgentSite : settings.agentSite;
    else if (Is(token, "*SubjectArea"))
        value = m_subjectAreaTag;
    else if (Is(token, "*BVName"))
        value = m_viewTag;
    else if (Is(token, "*DatabaseName"))
        value = KvlExportText(m_source ? kvlMsgSourceDatabaseName : kvlMsgWarehouseDatabaseName, {m_database.server});
    else if (Is(token, "*DatabasePhysicalName"))
        value = m_database.server;
    else if (Is(token, "*TableFullName"))
        value = m_database.server + "." + m_owner + "." + m_table;
    else if (Is(token, "*TableOwner"))
        value = m_owner;
    else if (Is(token, "*TablePhysicalName"))
        value = m_table;
    else if (Is(token, "*TWPProgramInstanceKey"))
        value = m_instanceKey;
    else
        return false;
    return true;
}

// Serves the site, database and table sections. Each test includes the kind, so a database token
// in a table section counts as unknown. The final return accepts tokens that are known but have no
// value, such as notes and contacts.
bool KvlTagWriter::resolveDatabase(const CString& token, Kind kind, CString& value)
{
    const KvlExportSettings& settings = m_context.settings();
    // Both members of a pair share their tokens. Among the database kinds only the warehouse flag
    // differs: "Y" for the warehouse, "N" for a source.
    const bool site = kind == agentSite || kind == programAgentSite;
    const bool database = kind == sourceDatabase || kind == warehouseDatabase;
    if (site && Is(token, "*AgentSiteDescription"))
        value = KvlExportText(kvlMsgAgentSiteDescription, {settings.controlDataSource, settings.controlLibrary});
    else if (site && Is(token, "*AgentSiteOSType"))
        value = "4";
    else if (site && Is(token, "*AgentSiteTCPIPHostName"))
        value = settings.controlDataSource;
    else if (site && Is(token, "*AgentSiteUserid"))
        value = settings.controlUser;
    else if (database && Is(token, "*DatabaseServerName"))
        value = m_database.server;
    else if (database && Is(token, "*DatabaseType"))
        value = "1";
    else if (database && Is(token, "*DatabaseTypeExtended"))
        value = "5";
    else if (database && Is(token, "*DatabaseUserid"))
        value = m_database.user;
    else if (database && Is(token, "*DatabaseIsAWarehouse"))
        value = kind == warehouseDatabase ? "Y" : "N";
    else if (kind == table && Is(token, "*TableDescription"))
        value = m_tableDescription;
    else if (kind == table && Is(token, "*TableTypeIfFile"))
        value = "0";
    else if (kind == table && (Is(token, "*TableBinaryIfFile") || Is(token, "*TableFirstRowNamesIfFile") ||
                               Is(token, "*TableDelimiterIfFile")))
        value = "N";
    else
        return (site && Is(token, "*AgentSiteNotes")) ||
               (database && (Is(token, "*DatabaseDescription") || Is(token, "*DatabaseNotes") ||
                             Is(token, "*DatabaseContact"))) ||
               (kind == table && Is(token, "*TableNotes"));
    return true;
}

// Length, native type name and the text flag come from the mapped type in m_type; name,
// description and precision come from the column as read. Only a nullable value of 0 gives "N", so
// a column whose nullability the driver reports as unknown allows nulls.
bool KvlTagWriter::resolveColumn(const CString& token, CString& value)
{
    if (Is(token, "*ColumnName"))
        value = m_column.name;
    else if (Is(token, "*ColumnDescription"))
        value = m_column.description;
    else if (Is(token, "*ColumnLength"))
        value = Number(m_type.length);
    else if (Is(token, "*ColumnPrecision"))
        value = Number(m_column.precision);
    else if (Is(token, "*ColumnKeyPosition"))
        value = "0";
    else if (Is(token, "*ColumnPositionNumber"))
        value = Number(m_position);
    else if (Is(token, "*ColumnAllowsNulls"))
        value = m_column.nullable == 0 ? "N" : "Y";
    else if (Is(token, "*ColumnDataIsText"))
        value = m_type.text ? "Y" : "N";
    else if (Is(token, "*ColumnNativeDataType"))
        value = m_type.name;
    else
        return Is(token, "*ColumnNotes") || Is(token, "*ColumnUserActions");
    return true;
}

bool KvlTagWriter::resolveView(const CString& token, Kind kind, CString& value)
{
    // Neither token has a value; accepting them leaves the fields blank.
    if (kind == subjectArea)
        return Is(token, "*SubjectAreaDescription") || Is(token, "*SubjectAreaNotes");
    if (kind == programInstance) {
        // The template name is the one that writeProgramInstance stored before it copied the
        // section. The return below tests the token again, because the notes are also known but
        // stay empty.
        if (Is(token, "*TWPProgramTemplateName"))
            value = m_templateName;
        return Is(token, "*TWPProgramTemplateName") || Is(token, "*TWPInstanceNotes");
    }
    if (kind == postCascade) {
        // Set before the token is tested; the result tells whether the value applies.
        value = m_previousView;
        return Is(token, "*PostBVName");
    }
    // The remaining kinds describe the view itself. For the type a program step comes first and
    // gives "3" whatever its run mode; otherwise run mode zero gives "2" and any other "1".
    if (Is(token, "*BVDataNotPresent") || Is(token, "*BVSQLWarning"))
        value = "0";
    else if (Is(token, "*BVSelectStatementGenerated") || Is(token, "*BVCreateTargetTable"))
        value = "N";
    else if (Is(token, "*BVSelectStatement"))
        value = CompactSql(m_sql);
    else if (Is(token, "*BVExternalPopulation"))
        value = "Y";
    else if (Is(token, "*BVType"))
        value = m_programStep ? "3" : m_runModeZero ? "2" : "1";
    else
        return Is(token, "*BVDescription") || Is(token, "*BVNotes") || Is(token, "*BVContact");
    return true;
}
