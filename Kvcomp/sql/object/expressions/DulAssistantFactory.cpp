// DulAssistant::AssistantFactory: the assistant that takes an expression, the
// narrowest first: a value substitution, an if-then-else, any select item.
#include "DulAssistant.h"

#include "DulGeneralExpression.h"
#include "DulIfThenElse.h"
#include "DulSubstitution.h"

namespace {

template <class Source>
std::unique_ptr<DulAssistant> Make(const Source& source)
{
    if (DulSubstitution::IsEditable(source))
        return std::make_unique<DulSubstitution>(source);
    if (DulIfThenElse::IsEditable(source))
        return std::make_unique<DulIfThenElse>(source);
    if (DulGeneralExpression::IsEditable(source))
        return std::make_unique<DulGeneralExpression>(source);
    return nullptr;
}

} // namespace

std::unique_ptr<DulAssistant> DulAssistant::AssistantFactory(const CString& text)
{
    return Make(text);
}

std::unique_ptr<DulAssistant> DulAssistant::AssistantFactory(const DulAbstractSyntaxTree* tree)
{
    return Make(tree);
}
