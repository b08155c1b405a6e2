/*
 * Holds the metadata in two trees: subject areas with their business views and OLAP steps, and
 * databases with their owners, tables and columns. The add calls find or create each item along a
 * path, matching names without regard to case; the next calls then walk the trees level by level.
 * Both kinds of call move the lists' cursors, and a child call works on the current item of its
 * parent list. So a parent must be advanced before its children, and nothing should be added
 * during a walk.
 */
#include "KvlExportModel.h"

namespace {

// A new item, or null when none could be made.
template <class T>
T* Make()
{
    // Turns a failed allocation into null, which the add calls pass on as a false or null result
    // instead of an exception.
    try {
        return new T;
    } catch (...) {
        return nullptr;
    }
}

// The casts in these accessors are unchecked, so each one may be used just with a list that holds
// its own item type.
const CString& SubjectAreaName(CObject* item) { return static_cast<KvlSubjectArea*>(item)->name; }
const CString& ViewName(CObject* item) { return static_cast<KvlBusinessView*>(item)->name; }
const CString& DatabaseName(CObject* item) { return static_cast<KvlExportDatabase*>(item)->server; }
const CString& OwnerName(CObject* item) { return static_cast<KvlTableOwner*>(item)->name; }
const CString& TableName(CObject* item) { return static_cast<KvlExportTable*>(item)->name; }
const CString& ColumnName(CObject* item) { return static_cast<KvlExportColumn*>(item)->values.name; }

bool SameViewTable(const KvlBusinessViewTable& a, const KvlTablePlace& b)
{
    return a.database.CompareNoCase(b.server) == 0 && a.qualifier.CompareNoCase(b.qualifier) == 0 &&
           a.table.CompareNoCase(b.table) == 0;
}

// The next item of list whose usage qualifies under filter.
template <class T>
T* NextUsed(KvlModelList& list, int filter)
{
    // Skipped items move the cursor too, so the item returned is also the list's current one, on
    // which the child calls depend. At the end the current item is null.
    while (CObject* item = list.Next()) {
        T* used = static_cast<T*>(item);
        if (used->usage == kvlBoth || used->usage == filter)
            return used;
    }
    return nullptr;
}

// Leaves the found or new item current in its list.
template <class T>
T* FindOrAdd(KvlModelList& list, const CString& name, const CString& (*nameOf)(CObject*), int use)
{
    T* item = static_cast<T*>(list.FindNamed(name, nameOf));
    if (item == nullptr) {
        item = Make<T>();
        if (item == nullptr)
            return nullptr;
        // The name is set before the item joins the list, because later lookups compare it.
        item->name = name;
        list.Append(item);
    }
    // Runs for found items as well, so a table first seen as a source and later as a target
    // becomes kvlBoth.
    item->usage = KvlMergeUsage(item->usage, use);
    return item;
}

} // namespace

// Usage only widens: kvlTarget with kvlSource gives kvlBoth, and kvlBoth never goes back. A use
// that is neither source nor target leaves the usage as it was.
int KvlMergeUsage(int usage, int use)
{
    if (usage == kvlBoth)
        return kvlBoth;
    if (use == kvlSource)
        return usage == kvlTarget ? kvlBoth : kvlSource;
    if (use == kvlTarget)
        return usage == kvlSource ? kvlBoth : kvlTarget;
    return usage;
}

KvlModelList::~KvlModelList()
{
    // The list owns its items. GetNext steps pos on before the item is deleted, and an item's own
    // lists go with it.
    for (POSITION pos = GetHeadPosition(); pos != nullptr;)
        delete GetNext(pos);
}

CObject* KvlModelList::FindNamed(const CString& name, const CString& (*nameOf)(CObject*))
{
    // Trying the current item first spares a scan when the same name is looked up repeatedly, as
    // when the columns of one table are added in turn.
    if (m_current != nullptr && nameOf(m_current).CompareNoCase(name) == 0)
        return m_current;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos past the item, so its position is saved first for the cursor. A search
        // that finds nothing leaves the cursor and the current item alone.
        POSITION at = pos;
        CObject* item = GetNext(pos);
        if (nameOf(item).CompareNoCase(name) == 0) {
            m_current = item;
            m_cursor = at;
            m_started = true;
            return item;
        }
    }
    return nullptr;
}

// Makes the new item current, so callers can go straight on to Current(). The cursor is then at
// the tail, and Next would return null until a rewind.
void KvlModelList::Append(CObject* item)
{
    m_cursor = AddTail(item);
    m_started = true;
    m_current = item;
}

CObject* KvlModelList::Next()
{
    // A list of A and B gives A, B, null, and null again: once started, a null cursor means the
    // end and does not wrap to the head.
    POSITION pos = m_started ? m_cursor : GetHeadPosition();
    // Called for its effect on pos, which it moves to the following item; the returned item is not
    // needed.
    if (m_started && pos != nullptr)
        GetNext(pos);
    m_started = true;
    m_cursor = pos;
    m_current = pos != nullptr ? GetAt(pos) : nullptr;
    return m_current;
}

bool KvlExportModel::addSubjectArea(const CString& name, long setId)
{
    // A known area keeps its first set id. Found or new, the area is now current, which findView
    // and addOlapStep rely on.
    if (m_subjectAreas.FindNamed(name, SubjectAreaName) != nullptr)
        return true;
    auto* area = Make<KvlSubjectArea>();
    if (area == nullptr)
        return false;
    area->name = name;
    area->setId = setId;
    m_subjectAreas.Append(area);
    return true;
}

KvlBusinessView* KvlExportModel::findView(const KvlTablePlace& place, bool* created)
{
    if (!addSubjectArea(place.setName, place.setId))
        return nullptr;
    auto* area = static_cast<KvlSubjectArea*>(m_subjectAreas.Current());
    // The search stays within one area, so two sets can each have a definition of the same name.
    auto* view = static_cast<KvlBusinessView*>(area->businessViews.FindNamed(place.definitionName, ViewName));
    if (view != nullptr)
        return view;
    view = Make<KvlBusinessView>();
    if (view == nullptr)
        return nullptr;
    view->name = place.definitionName;
    view->definitionId = place.definitionId;
    area->businessViews.Append(view);
    // Written just when a view is made; the caller must start the flag at false.
    if (created != nullptr)
        *created = true;
    return view;
}

bool KvlExportModel::addDefinition(const CString& setName, long setId, const KvlBusinessView& values,
                                   const KvlDatabaseLogin& source, const KvlDatabaseLogin& target)
{
    KvlTablePlace place;
    place.setName = setName;
    place.setId = setId;
    place.definitionName = values.name;
    place.definitionId = values.definitionId;
    bool created = false;
    KvlBusinessView* view = findView(place, &created);
    if (view == nullptr)
        return false;
    // A second definition of the same name keeps the first one's values.
    if (created) {
        view->sql = values.sql;
        view->runModeZero = values.runModeZero;
    }
    // The target is not added when the source fails. Both calls allow the login to be stored,
    // unlike the one in addColumn.
    return addDatabase(source, kvlSource, true) != nullptr && addDatabase(target, kvlTarget, true) != nullptr;
}

// A new database takes the login as given. A known one takes it when takeLogin is set and its data
// source is still empty: a server first met as a target, without a data source, gets the full
// login when it later appears as a source. Once a data source is stored, later calls change the
// usage alone.
KvlExportDatabase* KvlExportModel::addDatabase(const KvlDatabaseLogin& login, int use, bool takeLogin)
{
    auto* database = static_cast<KvlExportDatabase*>(m_databases.FindNamed(login.server, DatabaseName));
    if (database == nullptr) {
        database = Make<KvlExportDatabase>();
        if (database == nullptr)
            return nullptr;
        database->server = login.server;
        m_databases.Append(database);
    } else if (!takeLogin || !database->dataSource.IsEmpty()) {
        database->usage = KvlMergeUsage(database->usage, use);
        return database;
    }
    database->dataSource = login.dataSource;
    database->user = login.user;
    database->password = login.password;
    database->usage = KvlMergeUsage(database->usage, use);
    return database;
}

// Records a table twice: in the view's input or output list, and in the database tree with its
// column. A null column registers the table without adding a column.
bool KvlExportModel::addColumn(const KvlTablePlace& place, const KvlColumnValues* column, int use)
{
    KvlBusinessView* view = findView(place, nullptr);
    if (view == nullptr)
        return false;
    // The lists are separate, so a table that a view both reads and writes is entered in each.
    KvlModelList& tables = use == kvlSource ? view->inputTables : view->outputTables;
    bool listed = false;
    // Walks by position rather than with Next, which would move the list's cursor.
    for (POSITION pos = tables.GetHeadPosition(); pos != nullptr && !listed;)
        listed = SameViewTable(*static_cast<KvlBusinessViewTable*>(tables.GetNext(pos)), place);
    if (!listed) {
        auto* entry = Make<KvlBusinessViewTable>();
        if (entry == nullptr)
            return false;
        entry->database = place.server;
        entry->qualifier = place.qualifier;
        entry->table = place.table;
        tables.Append(entry);
    }
    // This login carries nothing but the server name; passing false for takeLogin keeps it from
    // wiping a stored login.
    KvlDatabaseLogin login;
    login.server = place.server;
    KvlExportDatabase* database = addDatabase(login, use, false);
    // A null at one level passes down to the next, so the single test of table covers a failure at
    // each of the three levels.
    auto* owner = database ? FindOrAdd<KvlTableOwner>(database->owners, place.qualifier, OwnerName, use) : nullptr;
    auto* table = owner ? FindOrAdd<KvlExportTable>(owner->tables, place.table, TableName, use) : nullptr;
    if (table == nullptr)
        return false;
    // A column already present keeps its first values, so reading the same table for a second
    // definition adds no duplicates.
    if (column == nullptr || table->columns.FindNamed(column->name, ColumnName) != nullptr)
        return true;
    auto* copy = Make<KvlExportColumn>();
    if (copy == nullptr)
        return false;
    copy->values = *column;
    table->columns.Append(copy);
    return true;
}

bool KvlExportModel::addSourceColumn(const KvlTablePlace& place, const KvlColumnValues* column)
{
    return addColumn(place, column, kvlSource);
}

bool KvlExportModel::addTargetColumn(const KvlTablePlace& place, const KvlColumnValues* column)
{
    return addColumn(place, column, kvlTarget);
}

// Steps are appended without a search, so the same values added twice give two steps, in the order
// of the calls.
bool KvlExportModel::addOlapStep(const CString& setName, long setId, const KvlOlapStepValues& values)
{
    if (!addSubjectArea(setName, setId))
        return false;
    auto* step = Make<KvlOlapStep>();
    if (step == nullptr)
        return false;
    step->values = values;
    static_cast<KvlSubjectArea*>(m_subjectAreas.Current())->olapSteps.Append(step);
    return true;
}

// Call before nextDatabase: the adding calls leave the cursor on the last database used, and a
// walk would otherwise start after it. The filter is stored on the database list but also applies
// to owners and tables.
void KvlExportModel::select(int filter)
{
    m_databases.filter = filter;
    m_databases.Rewind();
}

bool KvlExportModel::nextDatabase(KvlDatabaseLogin& login)
{
    auto* database = NextUsed<KvlExportDatabase>(m_databases, m_databases.filter);
    // Cleared before the test, so the caller gets an empty login at the end rather than the
    // previous one.
    login = KvlDatabaseLogin();
    if (database == nullptr)
        return false;
    login.server = database->server;
    login.dataSource = database->dataSource;
    login.user = database->user;
    login.password = database->password;
    // The adding calls left this cursor on the last owner used; without the rewind the walk would
    // miss the owners up to it. Each level rewinds the next one down for the same reason.
    database->owners.Rewind();
    return true;
}

bool KvlExportModel::nextOwner(CString& name)
{
    // Uses the database that nextDatabase made current; without one the name is emptied and the
    // result is false.
    auto* database = static_cast<KvlExportDatabase*>(m_databases.Current());
    auto* owner = database ? NextUsed<KvlTableOwner>(database->owners, m_databases.filter) : nullptr;
    name = owner ? owner->name : CString();
    if (owner != nullptr)
        owner->tables.Rewind();
    return owner != nullptr;
}

bool KvlExportModel::nextTable(CString& name, CString& description)
{
    auto* database = static_cast<KvlExportDatabase*>(m_databases.Current());
    // Needs both a current database and a current owner, so nextOwner must have succeeded first.
    auto* owner = database ? static_cast<KvlTableOwner*>(database->owners.Current()) : nullptr;
    auto* table = owner ? NextUsed<KvlExportTable>(owner->tables, m_databases.filter) : nullptr;
    name = table ? table->name : CString();
    description = table ? table->description : CString();
    if (table != nullptr)
        table->columns.Rewind();
    return table != nullptr;
}

bool KvlExportModel::nextColumn(KvlColumnValues& column)
{
    auto* database = static_cast<KvlExportDatabase*>(m_databases.Current());
    auto* owner = database ? static_cast<KvlTableOwner*>(database->owners.Current()) : nullptr;
    auto* table = owner ? static_cast<KvlExportTable*>(owner->tables.Current()) : nullptr;
    // Columns are not filtered by usage: a table used both ways gives the same columns under
    // either filter.
    auto* item = table ? static_cast<KvlExportColumn*>(table->columns.Next()) : nullptr;
    column = item ? item->values : KvlColumnValues();
    return item != nullptr;
}

bool KvlExportModel::nextSubjectArea(CString& name, long& setId)
{
    auto* area = static_cast<KvlSubjectArea*>(m_subjectAreas.Next());
    name = area ? area->name : CString();
    setId = area ? area->setId : 0;
    if (area == nullptr)
        return false;
    // Views and steps have separate cursors, so the two lists of an area can be walked in either
    // order.
    area->businessViews.Rewind();
    area->olapSteps.Rewind();
    return true;
}

// The view returned still belongs to its area's list, so the caller must not delete it.
KvlBusinessView* KvlExportModel::nextBusinessView()
{
    auto* area = static_cast<KvlSubjectArea*>(m_subjectAreas.Current());
    auto* view = area ? static_cast<KvlBusinessView*>(area->businessViews.Next()) : nullptr;
    if (view != nullptr) {
        view->inputTables.Rewind();
        view->outputTables.Rewind();
    }
    return view;
}

bool KvlExportModel::nextViewTable(bool input, KvlBusinessViewTable& table)
{
    auto* area = static_cast<KvlSubjectArea*>(m_subjectAreas.Current());
    auto* view = area ? static_cast<KvlBusinessView*>(area->businessViews.Current()) : nullptr;
    // Each list keeps its own cursor, so input and output walks of one view do not disturb each
    // other.
    auto* entry = view ? static_cast<KvlBusinessViewTable*>((input ? view->inputTables : view->outputTables).Next())
                       : nullptr;
    table.database = entry ? entry->database : CString();
    table.qualifier = entry ? entry->qualifier : CString();
    table.table = entry ? entry->table : CString();
    return entry != nullptr;
}

bool KvlExportModel::nextOlapStep(KvlOlapStepValues& step)
{
    auto* area = static_cast<KvlSubjectArea*>(m_subjectAreas.Current());
    // Depends on the current subject area alone, not on a current view.
    auto* item = area ? static_cast<KvlOlapStep*>(area->olapSteps.Next()) : nullptr;
    step = item ? item->values : KvlOlapStepValues();
    return item != nullptr;
}
