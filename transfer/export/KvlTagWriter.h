// The tag writer: copies the warehouse's tag templates from the working
// directory into the tag file, section by section, with each token replaced
// by a value of the model, the settings or a fixed text.
#pragma once

#include "KvlDataTypes.h"
#include "KvlExportContext.h"

// Holds the state of one pass over the export model while the tag file is written. The write
// methods store the current database, table, column, view or step in the fields, then hand a
// template and its kind to copySection, which calls resolve for each token. As resolve gets only
// the token and the kind, a field must be set before the copy that uses it and keeps its value
// until it is overwritten.
class KvlTagWriter
{
public:
    // Section kinds, passed with each template to the token resolver.
    enum Kind {
        header = 0, agentSite = 1, programAgentSite = 2, sourceDatabase = 3, warehouseDatabase = 4, table = 5,
        column = 6, subjectArea = 7, businessView = 8, programInstance = 9, programParameter = 10, postCascade = 11
    };

    explicit KvlTagWriter(KvlExportContext& context) : m_context(context) {}
    bool writeTagFile();

private:
    CString readTemplate(const char* name);
    bool copySection(const CString& text, Kind kind);
    bool resolve(const CString& token, Kind kind, CString& value);
    bool resolveCommon(const CString& token, Kind kind, CString& value);
    bool resolveDatabase(const CString& token, Kind kind, CString& value);
    bool resolveColumn(const CString& token, CString& value);
    bool resolveView(const CString& token, Kind kind, CString& value);

    void writeHeader();
    void writeAgentSites();
    void writeDatabases(bool sources);
    void writeTables(const CString& tableText, const CString& columnText);
    void writeSubjectAreas();
    void writeBusinessViews(const CString& area, const CString (&texts)[7]);
    void writeSubjectAreaOnce(const CString& area, const CString& text);
    void writeViewSections(const CString& name, const CString (&texts)[7]);
    void writeViewTables(bool input, const CString& text);
    void writeOlapSteps(const CString& area, const CString (&texts)[7]);
    void writeProgramInstance(const KvlOlapStepValues& step, const CString& instanceText, const CString& parameterText);
    void writeParameter(const char* name, const CString& value, const CString& parameterText);
    void writeCommonParameters(const KvlOlapStepValues& step, const CString& parameterText);

    // Held by reference, so the context must outlive the writer.
    KvlExportContext& m_context;
    KvlDatabaseLogin m_database;
    CString m_owner, m_table, m_tableDescription;
    KvlColumnValues m_column;
    KvlColumnType m_type;
    // True while source databases or a view's input tables are written, false for warehouse
    // databases and output tables.
    bool m_source = false;
    // Position of the current column in its table, counted from 1.
    short m_position = 0;
    CString m_subjectAreaTag, m_previousView, m_viewTag, m_sql;
    bool m_runModeZero = false;
    // Tells an OLAP step's view sections from those of a real business view.
    bool m_programStep = false;
    // Guards the subject area's section, so it appears once per area and only if something follows
    // it.
    bool m_areaWritten = false;
    long m_keyBase = 1000000;
    CString m_templateName, m_instanceKey, m_parameterName, m_parameterValue;
    short m_parameterOrder = 0;
    long m_parameterKey = 0;
    long m_checkpoint = 1;
};
