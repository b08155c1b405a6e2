// Any statement text with any answers for its variables: resolving never
// adds a predicate, and with character values always writes a statement that
// parses again, unless the answers add up to more than the parser takes, when
// the parser must refuse it whole; grouping and ungrouping any run of a
// condition's predicates keeps them all.
//
// Input: one byte for the variable's type, the statement text, a newline, the
// answers separated by 0x1F; the last two bytes of the text also pick a run.
#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulParserMessages.h"
#include "DulSqlError.h"
#include "DulSqlObject.h"
#include "DulSqlParser.h"
#include "DulVariable.h"
#include "DulVariableManager.h"

#include <cstdint>
#include <string>

namespace {

class FuzzObject : public DulSqlObject {
public:
    using DulSqlObject::DulSqlObject;
    DulSqlError* SetStatement(const std::string& text) { return SetText(text.c_str(), kSqlStatementEntry); }
    int GetSqlText(const KvlSqlFormat&, CString&, DulSqlError&) const override { return 0; }
};

const SqlDataType kTypes[] = {SqlVarChar, SqlInteger, SqlDecimal, SqlDate, SqlTimeStamp, SqlDouble};
const VariableValueType kValueTypes[] = {OneValue, RangeOfValues, ListOfValues};

DulVariable* MakeVariable(const char* name, uint8_t selector, const std::string& answers)
{
    auto* variable = new DulVariable(name, kTypes[selector % 6], kValueTypes[(selector / 6) % 3]);
    size_t start = 0;
    for (int i = 0; start <= answers.size() && i < 8; ++i) {
        const size_t end = std::min(answers.find('\x1f', start), answers.size());
        CString answer(answers.data() + start, static_cast<int>(end - start));
        if (i == 1 && variable->ValueType() == RangeOfValues)
            variable->SetValue2(answer);
        else
            variable->AppendValue(answer);
        start = end + 1;
    }
    return variable;
}

int Predicates(DulAbstractSyntaxTree* tree)
{
    return tree ? tree->GetNumberOfReferences(DulGrammar::Predicate) : 0;
}

void CheckResolution(const std::string& statement, uint8_t selector, const std::string& answers)
{
    DulVariableManager local(nullptr);
    DulVariableManager global(nullptr);
    local.AddVariable(MakeVariable("&V", selector, answers));
    global.AddVariable(MakeVariable("&&G", selector >> 1, answers));
    FuzzObject object(nullptr, &local, &global, nullptr);
    if (object.SetStatement(statement)->HasError())
        return;
    const int before = Predicates(object.GetParse());
    DulSqlError error;
    if (!object.ResolveVariables(object.GetParse(), nullptr, error))
        return;
    CString written;
    object.GetText(written);
    if (Predicates(object.GetParse()) > before)
        __builtin_trap();
    FuzzObject again;
    const bool parsed = !again.SetStatement(std::string(written, written.GetLength()))->HasError();
    // Answers that each fit can add up to a statement longer than the parser
    // takes; it is run as written, but never parsed cut short.
    if (written.GetLength() > DulParserMessages::kLongestText) {
        if (parsed)
            __builtin_trap();
        return;
    }
    // A number or a date is a literal too, but not one that LIKE takes; any
    // character value must leave a statement that parses again.
    if (local.GetVariable("&V")->DataType() != SqlVarChar || global.GetVariable("&&G")->DataType() != SqlVarChar)
        return;
    if (!parsed || Predicates(again.GetParse()) != Predicates(object.GetParse()))
        __builtin_trap();
}

void CheckGrouping(const std::string& condition, uint8_t a, uint8_t b)
{
    FuzzObject object;
    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError error;
    if (DulSqlObject::ParseText(condition.data(), static_cast<unsigned short>(condition.size()), tree,
                                DulSqlObject::kSearchConditionEntry, error) != 0)
        return;
    DulSqlObject::SummarizeSubQueries(tree); // as a condition clause holds it
    const int count = object.GetNumberOfPredicates(tree);
    if (count > 0) {
        const int first = a % count;
        const int last = first + b % (count - first);
        for (int group = 0; group < 2; ++group) {
            DulAbstractSyntaxTree* result = tree;
            const int done = group ? DulSqlObject::GroupPredicates(first, last, result, error)
                                   : DulSqlObject::UngroupPredicates(first, last, result, error);
            if (done && (result == tree || Predicates(result) != Predicates(tree)))
                __builtin_trap();
            if (done)
                delete result;
        }
    }
    delete tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    static DulSqlParser parser;
    DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr);
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t newline = input.find('\n');
    const std::string statement = input.substr(0, newline);
    const std::string answers = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    CheckResolution(statement, data[0], answers);
    const uint8_t a = statement.size() > 1 ? static_cast<uint8_t>(statement[statement.size() - 2]) : 0;
    const uint8_t b = statement.empty() ? 0 : static_cast<uint8_t>(statement.back());
    CheckGrouping(statement, a, b);
    return 0;
}
