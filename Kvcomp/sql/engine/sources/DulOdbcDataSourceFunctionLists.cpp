// DulOdbcDataSource: the scalar, set and value-expression function lists the
// query builder offers. A function is listed when the driver supports it;
// the own driver's host functions follow. A failing question ends a list.
#include "DulOdbcDataSource.h"

#include "DulFunctionListTexts.h"
#include "DulResultSetTexts.h"

#include <mfc/Arrays.h>

#include <cstdlib>

using DulResultSetTexts::HostString;
using namespace DulFunctionListTexts;

namespace {

// LOCATE has two forms with an identifier each; AddLocate asks about both and lists at most one
// entry.
const unsigned long kLocate = 0x20000020;
const unsigned long kLocateTwo = 0x20010000;

void AddTexts(CStringArray& list, const Text* texts, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        list.Add(HostString(texts[i].id, texts[i].text));
}

// Numbers the texts upward from the first id, so their order is part of the contract: from 21180,
// COUNT(*) is 21180 and the fifth text is 21184. A text put in the middle shifts the id of each
// one after it.
void AddRange(CStringArray& list, unsigned first, std::initializer_list<const char*> texts)
{
    unsigned id = first;
    for (const char* text : texts)
        list.Add(HostString(id++, text));
}

// The digits before the first full stop of a version text.
int MajorVersion(const CString& version)
{
    // Reading stops at the first character that is no digit: "03.05.0000" gives 3. A text without
    // leading digits gives 0 and so counts as older than 3.
    return std::atoi(version);
}

} // namespace

// An unsupported function is no failure: nothing is added and Success comes back. A caller can
// thus tell "not offered" from "could not ask".
DataEngineReturnStatus DulOdbcDataSource::AddFunctionToList(CStringArray& list, long identifier, unsigned stringId,
                                                            const char* text)
{
    int supported = 0;
    const DataEngineReturnStatus status = ScalarFunctionSupported(identifier, supported);
    if (status == Success && supported)
        list.Add(HostString(stringId, text));
    return status;
}

// The table comes in as an untyped pointer, so the compiler cannot check it: it must be an array
// of Function with at least count entries. An entry with a null text marks the place of LOCATE.
// Entries added before a failing question stay in the list.
DataEngineReturnStatus DulOdbcDataSource::AddSupportedFunctions(CStringArray& list, const void* table,
                                                                std::size_t count)
{
    const auto* functions = static_cast<const Function*>(table);
    for (std::size_t i = 0; i < count; ++i) {
        const DataEngineReturnStatus status =
            functions[i].text ? AddFunctionToList(list, long(functions[i].identifier), functions[i].id,
                                                  functions[i].text)
                              : AddLocate(list);
        if (status != Success)
            return status;
    }
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::AddLocate(CStringArray& list)
{
    int withStart = 0, withoutStart = 0;
    DataEngineReturnStatus status = ScalarFunctionSupported(long(kLocate), withStart);
    if (status == Success)
        status = ScalarFunctionSupported(long(kLocateTwo), withoutStart);
    // Nothing is added until both questions have succeeded, so a failure cannot list the wrong
    // form.
    if (status != Success)
        return status;
    // Both forms give one entry with an optional start, and a single form gives its exact
    // signature. With neither, nothing is added and the result is still Success.
    if (withStart && withoutStart)
        list.Add(HostString(21027, "LOCATE( string1 , string2 [,start] )"));
    else if (withStart)
        list.Add(HostString(21368, "LOCATE( string1 , string2 , start )"));
    else if (withoutStart)
        list.Add(HostString(21369, "LOCATE( string1 , string2 )"));
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::StringFunctionList(CStringArray& list)
{
    // Emptied first, so a list used again does not gather entries from earlier calls.
    list.RemoveAll();
    const DataEngineReturnStatus status = AddSupportedFunctions(list, kStringFunctions, kStringFunctionCount);
    // The host functions are added after the driver's entries, and only if every question
    // succeeded; a failed list stays cut off where it stopped.
    if (status == Success && IsKestrovaOdbcDataSource())
        AddTexts(list, kOwnStringFunctions, kOwnStringFunctionCount);
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::NumericFunctionList(CStringArray& list)
{
    list.RemoveAll();
    const DataEngineReturnStatus status = AddSupportedFunctions(list, kNumericFunctions, kNumericFunctionCount);
    if (status == Success && IsKestrovaOdbcDataSource())
        AddTexts(list, kOwnNumericFunctions, kOwnNumericFunctionCount);
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::TimeDateFunctionList(CStringArray& list)
{
    list.RemoveAll();
    const DataEngineReturnStatus status = AddSupportedFunctions(list, kTimeDateFunctions, kTimeDateFunctionCount);
    if (status == Success && IsKestrovaOdbcDataSource())
        AddTexts(list, kOwnTimeDateFunctions, kOwnTimeDateFunctionCount);
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::SystemFunctionList(CStringArray& list)
{
    list.RemoveAll();
    static const Function functions[] = {
        {0x40000001, 21172, "USER()"},
        {0x40000002, 21173, "DATABASE()"},
        {0x40000004, 21174, "IFNULL( expression , return_value )"},
    };
    const DataEngineReturnStatus status = AddSupportedFunctions(list, functions, Count(functions));
    // The seven texts take ids 21164 to 21170. An eighth would run into 21171, which
    // ConversionFunctionList uses for CAST. MAX and MIN here compare two expressions, unlike the
    // set functions of the same names.
    if (status == Success && IsKestrovaOdbcDataSource())
        AddRange(list, 21164,
                 {"HASH( expression , expression )", "NODENAME( table_name)", "NODENUMBER( table_name )",
                  "PARTITION( table_name )", "RRN( table_name )", "MAX( expression , expression )",
                  "MIN( expression , expression )"});
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::ConversionFunctionList(CStringArray& list)
{
    list.RemoveAll();
    // Identifiers 1 and 2 here and 4 and 8 in ValueExpFunctionList go to the same support
    // question, so they must stay distinct from one another.
    static const Function functions[] = {
        {1, 21175, "CONVERT( value_expression , data_type )"},
        {2, 21171, "CAST ( expression AS data_type )"},
    };
    return AddSupportedFunctions(list, functions, Count(functions));
}

// Asks the driver nothing and so cannot fail: the five standard functions are offered for every
// source, and the own driver adds two more.
DataEngineReturnStatus DulOdbcDataSource::SetFunctionList(CStringArray& list)
{
    list.RemoveAll();
    AddRange(list, 21180, {"COUNT(*)", "AVG( expression )", "MAX( expression )", "MIN( expression )",
                           "SUM( expression )"});
    if (IsKestrovaOdbcDataSource())
        AddRange(list, 21190, {"STDDEV( expression )", "VAR( expression )"});
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::DistinctSetFunctionList(CStringArray& list)
{
    list.RemoveAll();
    CString version;
    // Asked for every source although the number matters for the own driver alone, so a failure
    // here leaves the list empty for other drivers too.
    const DataEngineReturnStatus status = DbmsProductVersion(version);
    if (!DulSucceeded(status))
        return status;
    // An own server older than version 3 gets an empty list with Success, not an error.
    if (IsKestrovaOdbcDataSource() && MajorVersion(version) < 3)
        return Success;
    AddRange(list, 21200, {"COUNT( DISTINCT column-name )", "AVG( DISTINCT column-name )",
                           "MAX( DISTINCT column-name )", "MIN( DISTINCT column-name )",
                           "SUM( DISTINCT column-name )"});
    if (IsKestrovaOdbcDataSource())
        AddRange(list, 21210, {"STDDEV( DISTINCT expression )", "VAR( DISTINCT expression )"});
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::ValueExpFunctionList(CStringArray& list)
{
    list.RemoveAll();
    static const Function functions[] = {
        {4, 21362, "COALESCE( expression , expression )"},
        {8, 21363, "NULLIF( expression, expression )"},
    };
    const DataEngineReturnStatus status = AddSupportedFunctions(list, functions, Count(functions));
    // The two CASE templates take ids 21360 and 21361, right below COALESCE at 21362, so a third
    // text would need an id from elsewhere. Each template is one entry that spans several lines.
    if (status == Success && SupportsCase())
        AddRange(list, 21360,
                 {"(CASE Searched)\t\r\nCASE\r\n  WHEN ( search-condition ) THEN ( result-expression )\r\n"
                  "  ELSE ( result-expression )\r\nEND",
                  "(CASE Simple)\t\r\nCASE ( expression )\r\n  WHEN ( expression ) THEN ( result-expression )\r\n"
                  "  ELSE ( result-expression )\r\nEND"});
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::FunctionCategoryList(CStringArray& list)
{
    list.RemoveAll();
    AddRange(list, 21001, {"String Functions", "Numeric Functions", "Time/Date Functions", "System Functions",
                           "Data Type Conversion Functions", "Set Functions"});
    DataEngineReturnStatus status = Success;
    bool distinct = true;
    // Other drivers are not asked for a version and get the distinct category at once. If the own
    // driver's question fails, the list keeps its first six categories.
    if (IsKestrovaOdbcDataSource()) {
        CString version;
        status = DbmsProductVersion(version);
        if (!DulSucceeded(status))
            return status;
        // Must stay in step with the test in DistinctSetFunctionList; otherwise the category would
        // be offered with an empty list, or hidden while functions exist.
        distinct = MajorVersion(version) >= 3;
    }
    if (distinct)
        list.Add(HostString(21007, "Distinct Set Functions"));
    // Has its own fixed id, so it stays 21008 whether or not 21007 was added before it.
    list.Add(HostString(21008, "Value Expressions"));
    return status;
}
