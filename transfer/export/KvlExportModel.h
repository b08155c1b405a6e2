// The export's metadata model: distribution sets as subject areas with their
// business views and OLAP steps, and the source and target databases with
// their owners, tables and columns, each marked with how it is used.
#pragma once

#include <mfc/CObject.h>
#include <mfc/CString.h>
#include <mfc/Lists.h>

// Usage of a database, owner or table: 1 source, 2 target, 3 both.
enum KvlUsage : int { kvlUnused = 0, kvlSource = 1, kvlTarget = 2, kvlBoth = 3 };
int KvlMergeUsage(int usage, int use);

// A list that owns its items, with a reading cursor and a current item.
class KvlModelList : public CObList
{
public:
    ~KvlModelList() override;
    // The item whose name() equals name ignoring case, the current one first.
    CObject* FindNamed(const CString& name, const CString& (*nameOf)(CObject*));
    void Append(CObject* item);
    void Rewind() { m_cursor = nullptr; m_started = false; }
    CObject* Next();
    CObject* Current() const { return m_current; }

private:
    POSITION m_cursor = nullptr;
    bool m_started = false;
    CObject* m_current = nullptr;
};

class KvlBusinessViewTable : public CObject
{
public:
    CString database, qualifier, table;
};

class KvlBusinessView : public CObject
{
public:
    CString name;
    long definitionId = 0;
    CString sql;
    BYTE runModeZero = 0;
    KvlModelList inputTables, outputTables;
};

// The values of one Essbase build-plan step.
struct KvlOlapStepValues
{
    CString server, user, password, as400User, as400Password, application, database;
    short type = 0;
    BYTE abort = 0;
    long dataObjectType = 0;
    CString dataObjectReference, ruleName;
};

class KvlOlapStep : public CObject
{
public:
    KvlOlapStepValues values;
};

class KvlSubjectArea : public CObject
{
public:
    CString name;
    long setId = 0;
    KvlModelList businessViews, olapSteps;
};

struct KvlColumnValues
{
    CString name;
    short dataType = 0, precision = 0, scale = 0, nullable = 0, key = 0, ccsid = 0;
    CString description;
};

class KvlExportColumn : public CObject
{
public:
    KvlColumnValues values;
};

class KvlExportTable : public CObject
{
public:
    CString name, description;
    int usage = kvlUnused;
    KvlModelList columns;
};

class KvlTableOwner : public CObject
{
public:
    CString name;
    int usage = kvlUnused;
    KvlModelList tables;
};

class KvlExportDatabase : public CObject
{
public:
    CString server, dataSource, user, password;
    int usage = kvlUnused;
    KvlModelList owners;
};

class KvlSubjectAreaList : public KvlModelList
{
};

class KvlDatabaseList : public KvlModelList
{
public:
    int filter = kvlSource;
};

// Where a column or table reference belongs: set, definition and table.
struct KvlTablePlace
{
    CString setName;
    long setId = 0;
    CString definitionName;
    long definitionId = 0;
    CString server, qualifier, table;
};

// A connection's values as the model keeps them for a database.
struct KvlDatabaseLogin
{
    CString server, dataSource, user, password;
};

// The two trees and the operations that fill and walk them. Every add finds
// an item by name (ignoring case) or appends it; false only when no item
// could be made, or for the cursor operations when none is left.
class KvlExportModel
{
public:
    bool addSubjectArea(const CString& name, long setId);
    bool addDefinition(const CString& setName, long setId, const KvlBusinessView& view,
                       const KvlDatabaseLogin& source, const KvlDatabaseLogin& target);
    bool addSourceColumn(const KvlTablePlace& place, const KvlColumnValues* column);
    bool addTargetColumn(const KvlTablePlace& place, const KvlColumnValues* column);
    bool addOlapStep(const CString& setName, long setId, const KvlOlapStepValues& step);

    void selectSources() { select(kvlSource); }
    void selectTargets() { select(kvlTarget); }
    bool nextDatabase(KvlDatabaseLogin& login);
    bool nextOwner(CString& name);
    bool nextTable(CString& name, CString& description);
    bool nextColumn(KvlColumnValues& column);

    void rewindSubjectAreas() { m_subjectAreas.Rewind(); }
    bool nextSubjectArea(CString& name, long& setId);
    KvlBusinessView* nextBusinessView();
    bool nextInputTable(KvlBusinessViewTable& table) { return nextViewTable(true, table); }
    bool nextOutputTable(KvlBusinessViewTable& table) { return nextViewTable(false, table); }
    bool nextOlapStep(KvlOlapStepValues& step);

private:
    void select(int filter);
    KvlBusinessView* findView(const KvlTablePlace& place, bool* created);
    bool addColumn(const KvlTablePlace& place, const KvlColumnValues* column, int use);
    bool nextViewTable(bool input, KvlBusinessViewTable& table);
    KvlExportDatabase* addDatabase(const KvlDatabaseLogin& login, int use, bool takeLogin);

    KvlSubjectAreaList m_subjectAreas;
    KvlDatabaseList m_databases;
};
