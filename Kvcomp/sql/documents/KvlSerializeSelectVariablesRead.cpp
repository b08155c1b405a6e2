// KvlSerializeSelect: reading variables back: the common part, the prompt
// part and the answer-list sources.
#include "KvlSerializeSelect.h"

#include "DulPromptPcListVariable.h"
#include "DulPromptSqlListVariable.h"
#include "DulPromptUserListVariable.h"
#include "DulVariableManager.h"
#include "QueryDocumentDamage.h"

#include <cstdlib>
#include <memory>

namespace {

// The predefined host-library variable comes from the manager itself; a
// document never replaces it.
bool IsPredefinedName(const CString& name)
{
    // Both names are brought to their stored form and compared without regard to case, so a
    // different spelling of the same name is recognised too.
    return DulVariable::StoredForm(name).CompareNoCase(DulVariable::StoredForm(DulVariable::PredefinedName())) == 0;
}

} // namespace

// Chooses the class from the tag and, for prompts, from the first object in PromptSource, then
// hands the finished variable to the manager.
void KvlSerializeSelect::RestoreVariable(IDOMElement* element, DulVariableManager& manager)
{
    if (IsPredefinedName(GetStringProperty(element, kName)))
        return;
    std::unique_ptr<DulVariable> variable;
    const CString tag = element->GetTagName();
    if (tag == kVariable) {
        variable = std::make_unique<DulVariable>();
        RestoreVariable(element, variable.get());
    } else if (tag == kPromptVariable) {
        IDOMElement* list = nullptr;
        // A prompt variable without a source is a plain prompt. A source with an unknown tag
        // leaves the variable null, and nothing is stored.
        if (!GetObjectAt(element, list, kPromptSource, 0)) {
            auto prompt = std::make_unique<DulPromptVariable>();
            RestorePromptVariable(element, prompt.get());
            variable = std::move(prompt);
        } else if (list->GetTagName() == kUserList) {
            auto user = std::make_unique<DulPromptUserListVariable>();
            RestoreUserList(element, list, user.get());
            variable = std::move(user);
        } else if (list->GetTagName() == kSqlList) {
            auto sql = std::make_unique<DulPromptSqlListVariable>();
            RestoreSqlList(element, list, sql.get());
            variable = std::move(sql);
        } else if (list->GetTagName() == kPcList) {
            auto pc = std::make_unique<DulPromptPcListVariable>();
            RestorePcList(element, list, pc.get());
            variable = std::move(pc);
        }
    }
    // Ownership passes to the manager only when ReplaceVariable reports success with zero or more.
    // On a negative result the unique_ptr still owns the variable and deletes it.
    if (variable != nullptr && manager.ReplaceVariable(variable.get()) >= 0)
        variable.release();
}

// A variable needs its value type, its "Value" container and the type
// reference of its values; without them it cannot hold a value safely.
void KvlSerializeSelect::RestoreVariable(IDOMElement* element, DulVariable* variable)
{
    // The steps build on each other: the value type decides below how the values are stored, and
    // the data type is set before any value.
    variable->SetName(GetStringProperty(element, kName));
    const int valueType = GetIntegerProperty(element, kType, 0);
    // Checked before the cast, so that no number outside the enum's range becomes a value type.
    if (valueType < OneValue || valueType > ListOfValues)
        query_document::RefuseDamaged(element, "no value type");
    variable->SetValueType(static_cast<VariableValueType>(valueType));
    variable->SetUppercase(GetBooleanProperty(element, kIsUppercase, false) ? 1 : 0);
    IDOMElement* first = nullptr;
    IDOMElement* container = nullptr;
    IDOMElement* typeObject = nullptr;
    // Follows the path the writer laid: first member, its DataContainer, then the type object
    // behind the reference. The assignment runs only when both lookups succeeded. The code below
    // uses typeObject without a test, so it depends on RefuseDamaged not returning.
    if (!GetObjectAt(element, first, kMembers, 0) || !GetObjectAt(first, container, kType, 0) ||
        (typeObject = ResolvedFirst(container, kType)) == nullptr)
        query_document::RefuseDamaged(element, "no type");
    // RestoreType sets only the type when it has no properties, so these initial values then go
    // into the variable.
    SqlDataType type = SqlAllTypes;
    unsigned long length = 0, precision = 0;
    unsigned short scale = 0;
    int nullable = 0;
    RestoreType(typeObject, type, length, precision, scale, nullable);
    // For documents below version 13 the stored flag is overridden and the variable counts as
    // nullable. Only the leading number is compared, so "12.5" is read as 12. A document without a
    // version keeps its flag.
    if (!m_version.IsEmpty() && std::atoi(m_version) < 13)
        nullable = 1;
    variable->SetVariableAttributes(type, length, precision, scale, nullable);
    CStringArray values;
    // The container must exist but may be empty; the variable is then left without a value.
    if (!RestoreDataContainer(element, values, kValue))
        query_document::RefuseDamaged(element, "no \"Value\"");
    if (variable->GetValueType() == ListOfValues) {
        for (int i = 0; i < values.GetSize(); ++i)
            variable->AppendValue(values[i]);
    } else if (values.GetSize() > 0) {
        // Outside a list only the first value counts; further elements are ignored.
        variable->SetValue(values[0]);
    }
    // The same array serves each lookup, because RestoreDataContainer empties it first; a missing
    // container cannot pass on the values of the one before.
    if (variable->GetValueType() == RangeOfValues && RestoreDataContainer(element, values, kValue2) &&
        values.GetSize() > 0)
        variable->SetValue2(values[0]);
    if (RestoreDataContainer(element, values, kMaximumValue) && values.GetSize() > 0)
        variable->SetMaximumValue(values[0]);
    if (RestoreDataContainer(element, values, kMinimumValue) && values.GetSize() > 0)
        variable->SetMinimumValue(values[0]);
}

// The common part goes first because the prompt part asks the variable for its value type.
void KvlSerializeSelect::RestorePromptVariable(IDOMElement* element, DulPromptVariable* variable)
{
    RestoreVariable(element, variable);
    RestorePromptOnlyProperties(element, variable);
}

// Expects the value type to be set already, as it decides whether the defaults form a list, a
// single value or a range.
void KvlSerializeSelect::RestorePromptOnlyProperties(IDOMElement* element, DulPromptVariable* variable)
{
    const int kind = GetIntegerProperty(element, kDefaultPrompt, 0);
    // A number outside the known kinds becomes NoDefaultAnswer instead of being cast.
    variable->SetDefaultPromptAnswerType(kind >= DulPromptVariable::NoDefaultAnswer && kind <= DulPromptVariable::UserDefault
                                             ? static_cast<DulPromptVariable::DefaultPromptAnswerType>(kind)
                                             : DulPromptVariable::NoDefaultAnswer);
    variable->SetPromptText(GetStringProperty(element, kPromptText));
    // A missing property counts as true for Required and OnlyFromList, and as false for
    // SkipIfValue.
    variable->SetResponseToPromptRequired(GetBooleanProperty(element, kRequired, true) ? 1 : 0);
    variable->SetSkipPromptIfVariableHasValue(GetBooleanProperty(element, kSkipIfValue, false) ? 1 : 0);
    variable->SetAcceptOnlyFromList(GetBooleanProperty(element, kOnlyFromList, true) ? 1 : 0);
    CStringArray values;
    // The value 1 stands for success here. The first default that fails ends the loop and also
    // keeps the upper default from being set.
    int status = 1;
    if (RestoreDataContainer(element, values, kDefaultValue)) {
        if (variable->GetValueType() == ListOfValues) {
            for (int i = 0; i < values.GetSize() && status == 1; ++i)
                status = variable->AppendDefaultValue(values[i]);
        } else if (values.GetSize() > 0) {
            status = variable->SetDefaultValue(values[0]);
        }
    }
    if (status == 1 && variable->GetValueType() == RangeOfValues &&
        RestoreDataContainer(element, values, kDefaultUpperValue) && values.GetSize() > 0)
        status = variable->SetDefaultUpperValue(values[0]);
    // A default that cannot be stored does not reject the document; the variable is kept and
    // carries the error status.
    if (status != 1)
        variable->VariableError().SetCurrentVariableStatus(DulVariableError::ValueNotStored);
}

// The first argument is the element of the variable, the second the UserList object inside it,
// which has its own Members.
void KvlSerializeSelect::RestoreUserList(IDOMElement* variable, IDOMElement* list, DulPromptUserListVariable* target)
{
    RestorePromptVariable(variable, target);
    CStringArray values;
    // The result can be ignored: without the container the array is empty, and no answer is
    // appended.
    RestoreDataContainer(list, values, kUserValues);
    for (int i = 0; i < values.GetSize(); ++i)
        target->AppendUserValue(values[i]);
}

// Restores the names written by SetSqlVariableProperties. The connection linked there is not read
// here; the data source is set by name.
void KvlSerializeSelect::RestoreSqlList(IDOMElement* variable, IDOMElement* list, DulPromptSqlListVariable* target)
{
    RestorePromptVariable(variable, target);
    target->SetDataSource(GetStringProperty(list, kDataSource));
    target->SetTableQualifier(GetStringProperty(list, kQualifier));
    target->SetTableOwner(GetStringProperty(list, kOwner));
    target->SetTable(GetStringProperty(list, kTableName));
    target->SetMember(GetStringProperty(list, kMember));
    target->SetValueColumnName(GetStringProperty(list, kValueColumn));
    target->SetDescriptionColumnName(GetStringProperty(list, kDescriptionColumn));
    const int sort = GetIntegerProperty(list, kSortType, 0);
    // A sort type outside the enum's range falls back to SortValueAscending.
    target->SetSortType(sort >= DulDataSource::SortValueAscending && sort <= DulDataSource::SortNone
                            ? static_cast<DulDataSource::AllowedValuesSortType>(sort)
                            : DulDataSource::SortValueAscending);
}

// The column numbers and the do-not-prompt setting become 0 when the document lacks them.
void KvlSerializeSelect::RestorePcList(IDOMElement* variable, IDOMElement* list, DulPromptPcListVariable* target)
{
    RestorePromptVariable(variable, target);
    target->SetPcListFileName(GetStringProperty(list, kPcFile));
    target->SetValueColumnNumber(GetIntegerProperty(list, kValueColumn, 0));
    target->SetDescriptionColumnNumber(GetIntegerProperty(list, kDescriptionColumn, 0));
    target->SetDoNotPrompt(GetIntegerProperty(list, kDoNotPrompt, 0));
}

// False when the owner has no container of that name.
bool KvlSerializeSelect::RestoreDataContainer(IDOMElement* owner, CStringArray& values, const char* name)
{
    // Cleared before the first return, so that a result of false also means an empty array.
    values.RemoveAll();
    IDOMElement* members = nullptr;
    if (!FindElement(owner, members, kMembers))
        return false;
    IDOMElement* value = nullptr;
    IDOMElement* container = nullptr;
    // Takes the nested form AddDataContainer writes: the Value object is found by its name, and
    // the DataContainer is the first object in its Type collection.
    if (!FindNamedElement(members, value, name) || !GetObjectAt(value, container, kType, 0))
        return false;
    // Values keep the order of the document. A container without elements still returns true,
    // which lets callers tell an empty container from a missing one.
    for (IDOMElement* element : Children(container, kMembers))
        values.Add(GetStringProperty(element, kInitialValue));
    return true;
}
