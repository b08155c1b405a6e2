// The definition reader: reads the enabled distribution sets of a control
// server, their enabled transfer definitions with the tables they read and
// write, and their Essbase build-plan steps into the export's model; in
// summary mode it skips the source servers and build plans and writes the
// table references into the work table instead.
#pragma once

#include "KvlExportContext.h"

#include <SqlPsr.h>

#include <sql.h>

class KvlDefinitionReader
{
public:
    explicit KvlDefinitionReader(KvlExportContext& context);
    ~KvlDefinitionReader();
    KvlDefinitionReader(const KvlDefinitionReader&) = delete;
    KvlDefinitionReader& operator=(const KvlDefinitionReader&) = delete;

    void setSummaryMode(bool summary) { m_summary = summary; }
    bool readDefinitions();
    bool writeTableSummary();

    // Buffer sizes of the values read (a longer value is cut to one byte less).
    static constexpr int kObjectName = 524;
    static constexpr int kServer = 32;
    static constexpr int kName = 132;
    static constexpr int kDataSource = 256;
    static constexpr int kSqlText = 32767;
    static constexpr int kDescription = 64;
    static constexpr int kKeyword = 128;
    static constexpr int kValue = 512;
    static constexpr int kPlanName = 34;

private:
    enum Statement { sets, definitions, preferredSource, targetColumns, planAttributes, planSteps, statementCount };

    // The definition being read, as its row gives it.
    struct Definition
    {
        long id = 0;
        CString name, sourceServer, sourceUser, sourcePassword, preferredSource;
        CString targetServer, targetUser, targetOwner, targetTable, sql;
        short runMode = 0;
    };

    bool connectControl();
    void readHostLibrary();
    CString prefix() const;
    bool prepareStatements();
    bool prepare(Statement which, const CString& text, bool logFailure = true);
    bool execute(Statement which, long parameter);
    bool failed(SQLRETURN rc, SQLHSTMT stmt, SQLHDBC dbc);
    void closeStatements();
    void closeControl();

    bool nextSet();
    bool readSetDefinitions();
    int fetchDefinition();
    bool readDefinitionRow();
    void readPreferredSource();
    void addDefinitionToModel();

    bool readSourceTables();
    bool connectSource();
    bool trySource(const CString& name);
    void closeSource();
    bool readColumns(const CString& qualifier, const CString& table);
    bool addSourceColumns(const CString& qualifier, const CString& table);
    bool readTargetTable();
    bool readBuildPlan();
    bool readPlanLogin(KvlOlapStepValues& login);
    bool readPlanSteps(const KvlOlapStepValues& login);
    void decipher(CString& password, const char* what, const CString& owner);
    KvlTablePlace place(const CString& server, const CString& qualifier, const CString& table) const;

    bool createSummaryTable(SQLHSTMT stmt, const CString& table);
    bool insertSummaryRows(SQLHSTMT stmt, const CString& table);
    bool insertSummaryRow(SQLHSTMT stmt, const CString& table, int isSource, const KvlBusinessView& view,
                          const KvlBusinessViewTable& entry);

    KvlExportContext& m_context;
    bool m_summary = false;
    SQLHDBC m_control = SQL_NULL_HDBC;
    SQLHDBC m_source = SQL_NULL_HDBC;
    SQLHSTMT m_statements[statementCount] = {};
    SQLHSTMT m_sourceStatement = SQL_NULL_HSTMT;
    SQLINTEGER m_parameter = 0;
    bool m_setsExecuted = false;
    long m_setId = 0;
    CString m_setName;
    Definition m_definition;
    SqlPsr m_parser;
};
