// KvlSubQuery: prompt variables for the variable references of its text,
// typed from the column each reference is compared with. A column that
// offers a list of values gives a SQL-list prompt over that column.
#include "KvlSubQuery.h"

#include "DulColumnReference.h"
#include "DulGrammarCodes.h"
#include "DulPromptSqlListVariable.h"
#include "DulSqlError.h"
#include "SqlNames.h"

#include <DulAbstractSyntaxTree.h>

#include <mfc/KvHooks.h>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

const unsigned kPromptText = 22501;
const int kBetweenToken = 197;

// What a reference is compared with and how many values it takes. While column is empty, the
// variable keeps the default Typing, a single SqlVarChar value of length 255 unless valueType was
// changed.
struct Context {
    CString column;
    VariableValueType valueType = OneValue;
};

// The texts of a predicate's parts, numbered from 1 in the order of GetElements, so e[0] stays
// empty. The code below reads e[1] as the left or tested side, and e[3] and e[4] as the values it
// is compared with.
struct Elements {
    explicit Elements(Node* predicate)
    {
        Conjunction conjunction = ConjunctionAnd;
        int negation = 0;
        DulPredicate(predicate, ConjunctionAnd, 0).GetElements(e[1], e[2], e[3], e[4], conjunction, negation);
    }
    CString e[5];
};

// Only the first character after leading blanks counts: &x is a variable text, but 1 + &x is not
// and can still give a type.
bool IsVariableText(const CString& text)
{
    CString trimmed = text;
    trimmed.TrimLeft();
    return !trimmed.IsEmpty() && trimmed[0] == '&';
}

// The tested value of a BETWEEN is followed by [NOT] BETWEEN.
bool IsTestedValue(const Node* reference, const Node* between)
{
    // Climbs to the direct child of the BETWEEN node that holds the reference, then looks at what
    // follows it. In &v NOT BETWEEN 1 AND 9, NOT is skipped and BETWEEN found, so the result is
    // true. In a BETWEEN &v AND 9, AND follows, so it is false.
    const Node* child = reference;
    while (child != nullptr && child->GetParent() != between)
        child = child->GetParent();
    const Node* next = child != nullptr ? child->GetRightPeer() : nullptr;
    if (next != nullptr && next->GetType() == G::NotLeaf)
        next = next->GetRightPeer();
    return next != nullptr && next->GetType() == kBetweenToken;
}

void BetweenContext(const Node* reference, Node* between, Context& context)
{
    const Elements p(between->GetParent());
    if (IsTestedValue(reference, between)) {
        // A tested variable takes its type from the first bound that is not a variable: &v BETWEEN
        // &a AND 9 gives 9. If both are variables the column stays empty. The value type remains
        // OneValue.
        context.column = !IsVariableText(p.e[3]) ? p.e[3] : !IsVariableText(p.e[4]) ? p.e[4] : CString();
        return;
    }
    // The reference is a bound, so it asks for a range. The tested side is preferred for the type:
    // price BETWEEN &low AND &high gives price, while &v BETWEEN &low AND 9 falls back to 9.
    context.valueType = RangeOfValues;
    for (int k : {1, 4, 3})
        if (!IsVariableText(p.e[k])) {
            context.column = p.e[k];
            return;
        }
}

// Walks up from the reference to the construct that says what it is
// compared with; 1 once one decided.
int ContextAt(const Node* reference, Node* node, const CString& name, Context& context)
{
    switch (node->GetType()) {
    case G::LikePredicate: context.column = Elements(node->GetParent()).e[1]; return 1;
    case G::ComparePredicate: {
        const Elements p(node->GetParent());
        // The side that does not hold the reference gives the type. For price > &p, e[3] contains
        // &p, so e[1] is taken; for &p < price it does not, so e[3] is taken. Both give price.
        context.column = p.e[3].Find(name) >= 0 ? p.e[1] : p.e[3];
        return 1;
    }
    case G::BetweenPredicate: BetweenContext(reference, node, context); return 1;
    case G::ValueList:
        // The predicate is two levels above the value list. If it is not there the column stays
        // empty, but the variable still takes a list of values.
        if (node->GetParent() != nullptr && node->GetParent()->GetParent() != nullptr)
            context.column = Elements(node->GetParent()->GetParent()).e[1];
        context.valueType = ListOfValues;
        return 1;
    // These end the climb without a column, so a reference inside a nested query is not typed from
    // a predicate further out.
    case G::SelectItem:
    case G::InPredicate: return 1;
    case G::Predicate: return 1;
    default: return 0;
    }
}

} // namespace

namespace {

struct Typing {
    SqlDataType type = SqlVarChar;
    unsigned long length = 255;
    unsigned long precision = 0;
    unsigned short scale = 0;
};

void TypeOfReference(const DulColumnReferenceCore& column, Typing& typing)
{
    long value = 0;
    short decimals = 0;
    column.GetDataType(typing.type);
    column.GetLength(value);
    typing.length = static_cast<unsigned long>(value);
    column.GetPrecision(value);
    typing.precision = static_cast<unsigned long>(value);
    column.GetScale(decimals);
    typing.scale = static_cast<unsigned short>(decimals);
}

// An expression is typed by its result; decimals and timestamps get the
// room of their widest values.
void TypeOfExpression(DulResultColumn& column, Typing& typing)
{
    // Types other than these keep the default length of 255. A SqlDecimal result, for example,
    // gets length and precision 15 and scale 2.
    typing.type = column.GetResultType();
    if (typing.type == SqlDecimal || typing.type == SqlNumeric) {
        typing.length = typing.precision = 15;
        typing.scale = 2;
    } else if (typing.type == SqlTimeStamp) {
        typing.length = 16;
        typing.precision = 23;
        typing.scale = 3;
    }
}

bool OffersListOfValues(const DulColumnReferenceCore& column)
{
    // isNull starts at 1, so an allowed-value list counts only if the call clears it and sets
    // available. Otherwise the column must allow a list of its unique values.
    int isNull = 1, available = 0;
    column.AllowedValueListAvailable(isNull, available);
    return (!isNull && available) || column.AllowListOfUniqueValues();
}

CString PromptText(const CString& name)
{
    CString bare = name;
    // Every marker is removed, so &&region is shown as region.
    bare.Replace("&", "");
    CString prompt;
    KvLoadStringResource(kPromptText, prompt);
    prompt.Replace("%1", bare);
    return prompt;
}

} // namespace

// The variable keeps its reference's name (marker included), so it is
// found again by that name; the prompt shows the bare name.
void KvlSubQuery::CreateVariable(const DulAbstractSyntaxTree* reference, DulVariable*& variable) const
{
    // Here variable is left untouched, so the caller must set it beforehand to tell whether one
    // was created.
    if (reference == nullptr || reference->GetFirstChild() == nullptr)
        return;
    CString name;
    const_cast<Node*>(reference)->GetFirstChild()->GetString(name, 0, 0);
    name.TrimLeft();
    Context context;
    // The nearest deciding construct wins. If none is found up to the root, the defaults of
    // Context apply.
    for (Node* node = reference->GetParent(); node != nullptr; node = node->GetParent())
        if (ContextAt(reference, node, name, context))
            break;
    context.column.TrimLeft();
    Typing typing;
    if (!context.column.IsEmpty()) {
        // The text is read as a column of this FROM clause. A simple column gives its own type and
        // sizes, another valid expression the type of its result, and a text with errors leaves
        // the defaults.
        DulResultColumn column(context.column, &m_from);
        const DulColumnReference* first = column.GetColumnReferenceAt(0);
        if (!column.GetSqlError()->HasError() && column.IsSimpleColumn() && first != nullptr) {
            TypeOfReference(*first->operator->(), typing);
            if (OffersListOfValues(*first->operator->())) {
                auto* list = new DulPromptSqlListVariable(name, typing.type, context.valueType, PromptText(name),
                                                          typing.length, typing.precision, typing.scale, 0, 1, 1, 0,
                                                          1);
                // The list variable gets its table attributes and data source manager here, before
                // it is handed out.
                InitializeTableAttributes(list, &column);
                list->SetDataSourceManager(GetDataSourceManager());
                variable = list;
                return;
            }
        } else if (!column.GetSqlError()->HasError()) {
            TypeOfExpression(column, typing);
        }
    }
    // Reached when there is no usable column, when it is an expression, or when it offers no list
    // of values. Like the list variable, this one is created with new and not deleted here, so it
    // passes to the caller.
    variable = new DulPromptVariable(name, typing.type, context.valueType, PromptText(name), typing.length,
                                     typing.precision, typing.scale, 0, 1, DulPromptVariable::NoAnswerList,
                                     DulPromptVariable::NoDefaultAnswer, 1, 0, 0);
}
