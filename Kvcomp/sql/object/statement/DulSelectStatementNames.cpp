// DulSelectStatement: the names of its select items: finding an item by
// name, default names, names made unique within their limit, and the column
// list the items write.
#include "DulSelectStatement.h"

#include "DulColumnReference.h"
#include "DulDataSourceReference.h"
#include "DulDataSource.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSqlError.h"
#include "KvlSelectItem.h"
#include "KvlSqlFormat.h"
#include "KvlSubQuery.h"
#include "SelectItemNames.h"
#include "SqlNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const int kIdentifierToken = 27;
const int kNameLength = 30;
const int kHostSystemNameLength = 10;

// Double quotes and then blanks off both ends.
CString Stripped(const CString& text)
{
    CString out = text;
    out.TrimLeft('"');
    out.TrimRight('"');
    out.TrimLeft(' ');
    out.TrimRight(' ');
    return out;
}

// "Sum" from SUM; "Amt" keeps its first character and lowers the rest.
CString Capitalized(const CString& text, bool upperFirst)
{
    CString out = text;
    out.MakeLower();
    if (!out.IsEmpty())
        out.SetAt(0, upperFirst ? static_cast<char>(std::toupper(static_cast<unsigned char>(out[0]))) : text[0]);
    return out;
}

// COLUMN and the number in at least four digits.
CString DefaultColumnName(unsigned long number)
{
    char digits[24];
    const int length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    char text[32] = "COLUMN0000";
    const int start = 6 + std::max(0, 4 - length);
    std::memcpy(text + start, digits, static_cast<size_t>(length));
    return CString(text, start + length);
}

// A quoted name, one with a blank or a keyword is found only as written.
int ExactItemName(const char* name)
{
    const CString text(name);
    return IsOneQuotedName(text, '"') || text.Find(' ') >= 0 ||
           DulSqlObject::IsKeyWord(text, text.GetLength(), kIdentifierToken);
}

using NameTaken = std::function<bool(const CString&)>;

// Whether an item of the statement has the name (or system name) already.
NameTaken HeldByItem(const DulSelectStatement& statement, int bySystemName)
{
    return [&statement, bySystemName](const CString& name) {
        return statement.FindSelectItem(name, bySystemName) >= 0;
    };
}

// The item's name, then its system name (from the name when it has none),
// each made unique by its own test.
void NameItemWith(KvlSelectItem& item, int hostRules, int quote, const NameTaken& nameTaken,
                  const NameTaken& systemNameTaken, ItemNameNumbers* nameNumbers, ItemNameNumbers* systemNumbers)
{
    const CString name = MakeUniqueItemName(item->Name(), kNameLength, hostRules, quote, nameTaken, nameNumbers);
    const CString& system = item->SystemName().IsEmpty() ? name : item->SystemName();
    const CString systemName = MakeUniqueItemName(system, hostRules ? kHostSystemNameLength : kNameLength, hostRules,
                                                  quote, systemNameTaken, systemNumbers);
    item->SetName(name);
    item->SetSystemName(systemName);
}

} // namespace

// The items' names and system names by their lowered text (MakeLower lowers
// the letters CompareNoCase holds equal), and the suffix numbers a run of
// items found taken.
struct DulSelectStatement::TakenNames {
    std::unordered_map<std::string, std::vector<CString>> held[2];
    ItemNameNumbers numbers[2];

    static std::string Folded(const CString& text)
    {
        CString lower = text;
        lower.MakeLower();
        return std::string(static_cast<const char*>(lower));
    }
    void Add(const KvlSelectItem& item)
    {
        held[0][Folded(item->Name())].push_back(item->Name());
        held[1][Folded(item->SystemName())].push_back(item->SystemName());
    }
    // Whether FindSelectItem would find an item of the name.
    bool Holds(const CString& wanted, int bySystemName) const
    {
        const auto found = held[bySystemName].find(Folded(wanted));
        if (found == held[bySystemName].end())
            return false;
        return !ExactItemName(wanted) ||
               std::find(found->second.begin(), found->second.end(), wanted) != found->second.end();
    }
};

void DulSelectStatement::NameRules(int& hostRules, int& quote) const
{
    const DulDataSourceReference* reference = GetDataSourceAt(0);
    hostRules = reference != nullptr && (*reference)->DataSourceInfo().IsAS400Source();
    DulDataSource* source = reference != nullptr ? (*reference)->DataSource() : nullptr;
    quote = source != nullptr && (hostRules || source->IsSensitiveDataSource());
}

// Names equal in case are equal ignoring it, so whether case counts is asked
// only of a name that some item matches ignoring case.
int DulSelectStatement::FindSelectItem(const char* name, int bySystemName) const
{
    const char* wanted = name != nullptr ? name : "";
    int exact = -1;
    for (int i = 0; i < NumberOfSelectItems(); ++i) {
        const KvlSelectItem& item = *GetSelectItemAt(i);
        const CString& own = bySystemName ? item->SystemName() : item->Name();
        if (own.CompareNoCase(wanted) != 0)
            continue;
        if (exact < 0)
            exact = ExactItemName(wanted);
        if (!exact || own == wanted)
            return i;
    }
    return -1;
}

// The argument of SUM(O.AMT) names its column as AMT, so the default name
// is SumAmt rather than what is left of SumO.amt once the qualifier goes.
void DulSelectStatement::MakeFunctionNames(const DulResultColumn& column, const CString& function,
                                           const CString& argument, CString& name, CString& systemName) const
{
    CString plain = Stripped(argument);
    const DulColumnReference* reference = column.GetColumnReferenceAt(0);
    const int dot = plain.ReverseFind('.');
    if (reference != nullptr && dot > 0 && plain.Find(' ') < 0 &&
        plain.Mid(dot + 1).CompareNoCase(CString((*reference)->ColumnName())) == 0)
        plain = Stripped(CString((*reference)->ColumnName()));
    name = Capitalized(function, true) + Capitalized(plain, false);
    systemName = CutItemName(name, kHostSystemNameLength);
    systemName.MakeUpper();
}

void DulSelectStatement::MakeDefaultItemNames(const DulResultColumn& column, CString& name,
                                              CString& systemName) const
{
    const DulColumnReference* reference = column.GetColumnReferenceAt(0);
    if ((column.IsSimpleColumn() || column.IsWrappedDecimalDate()) && reference != nullptr) {
        name = Stripped(CString((*reference)->ColumnName()));
        systemName = Stripped(CString((*reference)->ColumnSystemName()));
        return;
    }
    CString function, argument;
    int distinct = 0;
    if (column.IsSimpleScalarFunction(function, argument) || column.IsSimpleAggregate(function, argument, distinct)) {
        MakeFunctionNames(column, function, argument, name, systemName);
        return;
    }
    // The counter belongs to the statement's naming, not to its content.
    unsigned long& next = const_cast<DulSelectStatement*>(this)->m_nextColumn;
    name = DefaultColumnName(next++);
    systemName = name;
}

void DulSelectStatement::DefaultItemName(KvlSelectItem& item, const DulResultColumn& column) const
{
    int hostRules = 0, quote = 0;
    NameRules(hostRules, quote);
    DefaultItemName(item, column, hostRules, quote);
}

void DulSelectStatement::DefaultItemName(KvlSelectItem& item, const DulResultColumn& column, int hostRules,
                                         int quote) const
{
    CString name, systemName;
    MakeDefaultItemNames(column, name, systemName);
    // Most columns have one text for both names; it is cleaned once.
    const bool same = systemName == name;
    CleanItemName(name, hostRules, quote);
    systemName = same ? name : CleanItemName(systemName, hostRules, quote);
    item->SetName(FitItemName(name, CString(), kNameLength, hostRules, quote));
    item->SetSystemName(FitItemName(systemName, CString(), kHostSystemNameLength, hostRules, quote));
}

// The items become those of the first member's columns, each body shared
// with the column at its position in every member.
int DulSelectStatement::MapSelectItems()
{
    DeleteSelectItems();
    const int count = std::max(SelectClause(0).GetNumberOfColumns(), 0);
    for (int m = 1; m < m_subQueries.GetSize(); ++m) {
        if (std::max(SelectClause(m).GetNumberOfColumns(), 0) != count)
            return 0;
    }
    // The naming rules come from the data source, the same for every item.
    int hostRules = 0, quote = 0;
    NameRules(hostRules, quote);
    // A few items are looked up in the list itself, which costs less than
    // keeping their names aside.
    const int kFewItems = 32;
    std::unique_ptr<TakenNames> taken = count > kFewItems ? std::make_unique<TakenNames>() : nullptr;
    for (int i = 0; i < count; ++i) {
        DulResultColumn& column = *SelectClause(0).ColumnAt(i);
        auto* item = new KvlSelectItem(column.SelectItem());
        if ((*item)->SelectItemHandle() == 0)
            (*item)->SetSelectItemHandle(NewSelectItemHandle());
        if ((*item)->Name().IsEmpty())
            DefaultItemName(*item, column, hostRules, quote);
        if (taken != nullptr)
            NameItem(*item, hostRules, quote, *taken);
        else
            NameItem(*item, hostRules, quote);
        m_items.Add(item);
        if (taken != nullptr)
            taken->Add(*item);
        for (int m = 1; m < m_subQueries.GetSize(); ++m)
            (*item)->Associate(*SelectClause(m).ColumnAt(i), 0);
    }
    return 1;
}

void DulSelectStatement::NameItem(KvlSelectItem& item) const
{
    int hostRules = 0, quote = 0;
    NameRules(hostRules, quote);
    NameItem(item, hostRules, quote);
}

void DulSelectStatement::NameItem(KvlSelectItem& item, int hostRules, int quote) const
{
    NameItemWith(item, hostRules, quote, HeldByItem(*this, 0), HeldByItem(*this, 1), nullptr, nullptr);
}

// As above, the names looked up among those a run of items took so far.
void DulSelectStatement::NameItem(KvlSelectItem& item, int hostRules, int quote, TakenNames& taken) const
{
    NameItemWith(
        item, hostRules, quote, [&taken](const CString& name) { return taken.Holds(name, 0); },
        [&taken](const CString& name) { return taken.Holds(name, 1); }, &taken.numbers[0], &taken.numbers[1]);
}

void DulSelectStatement::MakeItemName(const CString& source, CString& result, int maxLength, int bySystemName) const
{
    int hostRules = 0, quote = 0;
    NameRules(hostRules, quote);
    result = MakeUniqueItemName(source, maxLength, hostRules, quote, HeldByItem(*this, bySystemName));
}

// The item's name, else its system name (a name holding a multi-byte
// character does not count), else a simple column's text or default names.
CString DulSelectStatement::SelectItemListName(int index) const
{
    KvlSelectItem& item = *GetSelectItemAt(index);
    if (!item->Name().IsEmpty() && !ScanLeadByte(item->Name()))
        return item->Name();
    if (!item->SystemName().IsEmpty() && !ScanLeadByte(item->SystemName()))
        return item->SystemName();
    const KvlSubQuery* first = GetSubQueryAt(0);
    const DulResultColumn* column = first != nullptr ? first->GetSelectClause()->GetColumnAt(index) : nullptr;
    CString text;
    if (column != nullptr && column->IsSimpleColumn()) {
        DulSqlError ignored;
        column->GetSqlText(KvlSqlFormat(OrvelEditTextFormat), text, ignored);
    } else if (column != nullptr) {
        DefaultItemName(item, *column);
        text = item->Name();
    }
    return text;
}

void DulSelectStatement::GetSelectItemText(CString& text, int withSystemNames, int inParentheses) const
{
    text.Empty();
    for (int i = 0; i < NumberOfSelectItems(); ++i) {
        CString item = ItemListName(SelectItemListName(i));
        const CString& systemName = (*GetSelectItemAt(i))->SystemName();
        if (withSystemNames && !systemName.IsEmpty() && !ScanLeadByte(systemName) && systemName != item)
            item += " FOR COLUMN " + ItemListName(systemName);
        text += (i > 0 ? SqlComma() : CString()) + item;
    }
    if (inParentheses)
        text = SqlLeftParen() + text + SqlRightParen();
}
