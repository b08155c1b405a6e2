// DulOdbcDataSource: the operator lists, and the lists by category name as
// the user sees it (or back to the category's fixed English name).
#include "DulOdbcDataSource.h"

#include "DulResultSetTexts.h"

#include <mfc/Arrays.h>

#include <initializer_list>

using DulResultSetTexts::HostString;

namespace {

// String ids run on from first in the order of the texts, so the six join operators take 21220 to
// 21225. Inserting a text in the middle shifts the id of each later one.
void AddRange(CStringArray& list, unsigned first, std::initializer_list<const char*> texts)
{
    unsigned id = first;
    for (const char* text : texts)
        list.Add(HostString(id++, text));
}

using ListOperation = DataEngineReturnStatus (DulOdbcDataSource::*)(CStringArray&);

// The categories by string id and fixed name, with the list each selects.
struct Category {
    // Ids are given row by row because they are not consecutive: 21009 is not used.
    unsigned id;
    const char* name;
    // A member pointer, called on the data source that was asked, so a list can depend on its
    // driver.
    ListOperation list;
};

// The last four rows must keep the ids and names that OperatorCategoryList hands out, or a
// category chosen from that list would no longer be found here.
const Category kCategories[] = {
    {21001, "String Functions", &DulOdbcDataSource::StringFunctionList},
    {21002, "Numeric Functions", &DulOdbcDataSource::NumericFunctionList},
    {21003, "Time/Date Functions", &DulOdbcDataSource::TimeDateFunctionList},
    {21004, "System Functions", &DulOdbcDataSource::SystemFunctionList},
    {21005, "Data Type Conversion Functions", &DulOdbcDataSource::ConversionFunctionList},
    {21006, "Set Functions", &DulOdbcDataSource::SetFunctionList},
    {21007, "Distinct Set Functions", &DulOdbcDataSource::DistinctSetFunctionList},
    {21008, "Value Expressions", &DulOdbcDataSource::ValueExpFunctionList},
    {21010, "Join Operators", &DulOdbcDataSource::JoinOperatorList},
    {21011, "Predicate Operators", &DulOdbcDataSource::PredicateOperatorList},
    {21012, "Expression Operators", &DulOdbcDataSource::ExpressionOperatorList},
    {21013, "Boolean Operators", &DulOdbcDataSource::BooleanOperatorList},
};

} // namespace

DataEngineReturnStatus DulOdbcDataSource::OperatorCategoryList(CStringArray& list)
{
    list.RemoveAll();
    AddRange(list, 21010, {"Join Operators", "Predicate Operators", "Expression Operators", "Boolean Operators"});
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::JoinOperatorList(CStringArray& list)
{
    list.RemoveAll();
    // The part before the tab is the wording and the part after it the SQL operator.
    AddRange(list, 21220, {"(Equal)\t=", "(Not equal)\t<>", "(Less than)\t<", "(Greater than)\t>",
                           "(Less than or equal)\t<=", "(Greater than or equal)\t>="});
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::PredicateOperatorList(CStringArray& list)
{
    list.RemoveAll();
    // The 27 texts take ids 21240 to 21266, which leaves room before the expression operators at
    // 21280. Entries without a tab are the operator alone.
    AddRange(list, 21240,
             {"=", "<", ">", "<=", ">=", "<>", "Is between\tBETWEEN", "Is not between\tNOT BETWEEN", "Is in\tIN",
              "Is not in\tNOT IN", "Is like\tLIKE", "Is not like\tNOT LIKE", "Has any values\tEXISTS",
              "Has no value\tIS NULL", "Has a value\tIS NOT NULL", "Is\t= ALL", "Is < all of\t< ALL",
              "Is > all of\t> ALL", "Is not > any of\t<= ALL", "Is not < any of\t>= ALL", "Is <> all of\t<> ALL",
              "Is one of\t= ANY", "Is < any of\t< ANY", "Is > any of\t> ANY", "Is not > all of\t<= ANY",
              "Is not < all of\t>= ANY", "Is not one of\t<> ANY"});
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::ExpressionOperatorList(CStringArray& list)
{
    list.RemoveAll();
    AddRange(list, 21280, {"(Add)\t+", "(Subtract)\t-", "(Multiply)\t*", "(Divide)\t/"});
    // Only the own driver gets these two. Their ids start at 21290, apart from the common four at
    // 21280 to 21283.
    if (IsKestrovaOdbcDataSource())
        AddRange(list, 21290, {"(Exponentiate)\t**", "(Concatenate)\t||"});
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::BooleanOperatorList(CStringArray& list)
{
    list.RemoveAll();
    AddRange(list, 21300, {"NOT", "AND", "OR"});
    return Success;
}

// The name is compared, ignoring case, with the text HostString gives for each category, not with
// the fixed English name. An unknown category is no error: the list has been emptied and Success
// is returned.
DataEngineReturnStatus DulOdbcDataSource::GetFunctionListForCategory(const CString& category, CStringArray& list)
{
    list.RemoveAll();
    for (const Category& entry : kCategories)
        if (category.CompareNoCase(HostString(entry.id, entry.name)) == 0)
            return (this->*entry.list)(list);
    return Success;
}

// Unlike GetFunctionListForCategory, this comparison is case-sensitive. A name that matches no
// category gives an empty text.
CString DulOdbcDataSource::GetNonTransCategoryName(const CString& category)
{
    for (const Category& entry : kCategories)
        if (category == HostString(entry.id, entry.name))
            return entry.name;
    return CString();
}
