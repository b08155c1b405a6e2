// A condition built from any value, operator, column type and list
// separator: the first three bytes choose the column type, the operator
// entry and the separator, the rest is the first value, a second value after
// a 0x1F byte. The condition is one predicate of the operator's kind, or the
// model refuses it; a quoted type's value (each item of an IN list) is one
// literal.
#include "DulPredicate.h"
#include "DulSqlParser.h"
#include "KvlConditionBuilder.h"
#include "SqlNames.h"

#include <cstdint>
#include <string>

namespace {

const char* const kOperators[] = {
    "=", "<", ">", "<=", ">=", "<>", "Is between\tBETWEEN", "Is not between\tNOT BETWEEN", "Is in\tIN",
    "Is not in\tNOT IN", "Is like\tLIKE", "Is not like\tNOT LIKE", "Has any values\tEXISTS", "Has no value\tIS NULL",
    "Has a value\tIS NOT NULL", "Is\t= ALL", "Is one of\t= ANY", "Is <> all of\t<> ALL"};
const char kSeparators[] = {',', ';', '|', '/', '.'};

bool IsQuotedType(SqlDataType type)
{
    return IsCharacterType(type) || IsTimeType(type);
}

// Every item of "(a,b,...)" is one literal: the text splits at the commas
// outside quotes.
bool EachItemOneLiteral(const std::string& list)
{
    if (list.size() < 2 || list.front() != '(' || list.back() != ')')
        return false;
    const std::string body = list.substr(1, list.size() - 2);
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i <= body.size(); ++i) {
        if (i < body.size() && body[i] == '\'')
            quoted = !quoted;
        if (i < body.size() && (quoted || body[i] != ','))
            continue;
        const std::string item = body.substr(start, i - start);
        if (!item.empty() && !IsOneQuotedName(CString(item.c_str()), '\''))
            return false;
        start = i + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DulSqlParser parser;
    static const bool installed = (DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr), true);
    (void)installed;
    if (size < 3)
        return 0;
    const auto type = static_cast<SqlDataType>(data[0] % (SqlNull + 1));
    const char* entry = kOperators[data[1] % (sizeof kOperators / sizeof *kOperators)];
    const char separator = kSeparators[data[2] % sizeof kSeparators];
    const std::string input(reinterpret_cast<const char*>(data + 3), size - 3);
    if (input.find('\0') != std::string::npos)
        return 0;
    const size_t split = input.find('\x1f');
    const CString value1(input.substr(0, split).c_str());
    const CString value2(split == std::string::npos ? "" : input.substr(split + 1).c_str());
    const PredicateType kind = KvlConditionBuilder::GetPredicateType(entry);

    CString formatted;
    KvlConditionBuilder::FormatField(value1, kind, type, separator, formatted);
    CString trimmed = value1;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    if (IsQuotedType(type) && !trimmed.IsEmpty()) {
        const std::string result(formatted);
        if (kind == InPredicate ? !EachItemOneLiteral(result) : !IsOneQuotedName(formatted, '\''))
            __builtin_trap(); // a quoted type's value that is not one literal
    }

    CString text;
    DulPredicate* predicate = KvlConditionBuilder::BuildCondition("C", type, entry, value1, value2, separator, text);
    if (!predicate->GetSqlError()->HasError() && predicate->GetPredicateType() != kind)
        __builtin_trap(); // a condition of another kind than its operator's
    delete predicate;
    return 0;
}
