/*
 * Gives the SQL object tests the surroundings that the object model takes from its host program:
 * message texts by number, one parser for the process, and short helpers that turn objects and
 * errors into std::string. InstallObjectModel sets the parser and the string loader together and
 * hands back the loader it displaced. SqlObjectTest keeps that loader from SetUp to TearDown, and
 * fixtures with another base class call the function themselves and must put the loader back in
 * the same way.
 */
#include "SqlObjectTestSupport.h"

#include "DulSqlParser.h"

#include <map>

namespace {

// Answers FALSE for a number that is not listed and then leaves text as it was, so a caller must
// look at the result before using the text.
BOOL ObjectModelStrings(UINT id, CString& text)
{
    // Built at the first call and kept for the process. The texts hold their %1 and %2 marks
    // unfilled, and tests compare finished messages letter by letter, so a changed blank or line
    // break here changes what they must expect.
    static const std::map<UINT, const char*> strings = {
        {22000, "No error"},
        {22002, "No code available"},
        {22003, "No error source information"},
        {22016, "SQL parser"},
        {22018, "Parser memory error"},
        {22019, "Parser internal error"},
        {22032, "SQL object"},
        {22046, "Variable '%1' not found"},
        {22048, "SQL statement"},
        {22064, "SELECT statement"},
        {22066, "User canceled the variable prompt dialog"},
        {22068, "Column < %1 > in expression < %2 > is not allowed in the context of SELECT DISTINCT"},
        {22069, "The number of columns in each UNION must be the same"},
        {22070, "UNION is not allowed: '%1'"},
        {22071, "ORDER BY is not allowed: '%1'"},
        {22081, "Data source not found"},
        {22082, "Table not found or File format not supported by selected ODBC driver"},
        {22083, "Table reference < %1 > is ambiguous.  An additional qualifier is required"},
        {22084, "Data Source Manager Error"},
        {22085, "Target data source does not support the specified number of name elements"},
        {22088, "Member not found"},
        {22091, "Cannot add table name containing wildcard character"},
        {22114, "Sub-selects are nested too deeply"},
        {22115, "The parentheses of a group under NOT cannot be removed: NOT would then cover only its first "
                "condition. Remove the NOT first."},
        {22176, "ORDER BY clause"},
        {22177, "Result column referenced in ORDER BY is not found in SELECT clause"},
        {22256, "Sort Column"},
        {22208, "Table Reference"},
        {22209, "The variable < %1 > may only be used when the data source is Kestrova Server"},
        {22210, "This query contains predefined variables that require Kestrova Server as the data source.  "
                "Remove the following prior to running the query: %1"},
        {22224, "Column Reference"},
        {22225, "Column < %1 > is not found in the current data source"},
        {22227, "Associative join column < %1 > is not allowed in this context"},
        {22336, "Catalog"},
        {22337, "Change/Link changes data type of column '%1' to incompatible type"},
        {22338, "Column < %1 > is not found in table < %2 >"},
        {22339, "Collection.Table < %1 > is not found in data source < %2 >.\n\n"
                "(Note: If collection is blank, desired collection must be in library list)"},
        {22322, "Join comparison operator is required"},
        {22329, "There is no join condition for table < %1 >. All joins except cross join must have join "
                "conditions."},
        {22355, "Variables are not allowed.  The following variable references were found:\n %1"},
        {22501, "Enter Value For Variable '%1':"},
        {22502, " has no join relationship to\n\t"},
        {22503, " and \n\t"},
        {22508, "One or more cross joins are present. This query may perform poorly and produce a large result "
                "set as a result of the Cartesian product."},
        {23000, "Error Message Unknown"},
        {23001, "Error Code Unknown"},
        {23002, "Error Source Unknown"},
    };
    // find is used because the map is const, and because looking up an unknown number must not add
    // an entry.
    auto it = strings.find(id);
    if (it == strings.end())
        return FALSE;
    text = it->second;
    return TRUE;
}

} // namespace

KvStringLoader InstallObjectModel()
{
    // Static because the object model is handed its address and goes on using it after this
    // function returns. Later calls pass the same parser again.
    static DulSqlParser parser;
    DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr);
    return KvSetStringLoader(ObjectModelStrings);
}

void SqlObjectTest::SetUp()
{
    m_previous = InstallObjectModel();
}

void SqlObjectTest::TearDown()
{
    KvSetStringLoader(m_previous);
}

// Format and error are left unused: the text is the same for each format. The cast is needed
// because GetText is called on a non-const object.
int PlainSqlObject::GetSqlText(const KvlSqlFormat&, CString& text, DulSqlError&) const
{
    const_cast<PlainSqlObject*>(this)->GetText(text);
    return 1;
}

// The length is passed along so that the copy does not end at an embedded zero character.
std::string TextOf(DulSqlObject& object)
{
    CString text;
    object.GetText(text);
    return std::string(text, text.GetLength());
}

std::string MessageOf(const DulError& error)
{
    CString text;
    error.Message(text);
    return std::string(text, text.GetLength());
}

// The null state is set explicitly, so the result does not depend on how a new DulString starts
// out.
DulString Null()
{
    DulString none;
    none.SetNull(TRUE);
    return none;
}

std::string Str(const CString& text)
{
    return std::string(text, text.GetLength());
}
