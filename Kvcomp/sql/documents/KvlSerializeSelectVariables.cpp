// KvlSerializeSelect: writing variables: the common part, the prompt part,
// the answer-list sources and the value containers.
#include "KvlSerializeSelect.h"

#include "DulDataSourceReference.h"
#include "DulPromptPcListVariable.h"
#include "DulPromptSqlListVariable.h"
#include "DulPromptUserListVariable.h"

namespace {

// The value as a list: none when it is empty.
CStringArray& Single(CStringArray& values, const CString& value)
{
    // Fills and returns the caller's own array, so the result holds only until the next call with
    // that array. An empty value gives an empty array, for which AddDataContainer writes nothing
    // unless told to write it always.
    values.RemoveAll();
    if (!value.IsEmpty())
        values.Add(value);
    return values;
}

// The four prompt classes share one tag. What tells them apart on reading is the object in their
// PromptSource collection, not the tag. A class without a case gives null, and AddVariable then
// writes nothing.
const char* ObjectName(DulVariable::VariableClass kind)
{
    switch (kind) {
    case DulVariable::PlainVariable: return KvlSerializeXml::kVariable;
    case DulVariable::HostLibraryVariable: return KvlSerializeXml::kPredefinedVariable;
    case DulVariable::PromptVariable: case DulVariable::PromptUserListVariable:
    case DulVariable::PromptSqlListVariable: case DulVariable::PromptPcListVariable:
        return KvlSerializeXml::kPromptVariable;
    }
    return nullptr;
}

} // namespace

// Writes the variable into the container and a reference to it, under the same tag, into
// references. The data source matters only to SQL lists and the host-library variable; the other
// kinds ignore it.
void KvlSerializeSelect::AddVariable(IDOMElement* container, IDOMElement* references, DulVariable* variable,
                                     DulDataSource* source)
{
    const char* name = ObjectName(variable->GetVariableClass());
    if (name == nullptr)
        return;
    IDOMElement* object = nullptr;
    CreateObject(container, object, name);
    // The casts below rely on GetVariableClass naming the real class of the object.
    switch (variable->GetVariableClass()) {
    case DulVariable::PlainVariable: SetVariableProperties(object, variable); break;
    case DulVariable::PromptVariable: SetPromptVariableProperties(object, static_cast<DulPromptVariable*>(variable)); break;
    case DulVariable::PromptUserListVariable:
        SetUserVariableProperties(object, static_cast<DulPromptUserListVariable*>(variable));
        break;
    case DulVariable::PromptSqlListVariable:
        SetSqlVariableProperties(object, static_cast<DulPromptSqlListVariable*>(variable), source);
        break;
    case DulVariable::PromptPcListVariable:
        SetPcVariableProperties(object, static_cast<DulPromptPcListVariable*>(variable));
        break;
    case DulVariable::HostLibraryVariable: SetPredefinedVariableProperties(object, variable, source); break;
    }
    IDOMElement* reference = nullptr;
    CreateObjectReference(references, reference, name, GetStringID(object));
}

// Writes what all variable kinds share and returns the new, empty Members collection, into which
// the callers put their value containers.
IDOMElement* KvlSerializeSelect::AddVariableHeader(IDOMElement* element, DulVariable* variable)
{
    CString name;
    variable->Name(name, DulVariable::NoPrefix);
    SetName(element, name);
    SetProperty(element, kType, static_cast<int>(variable->GetValueType()));
    SetProperty(element, kIsUppercase, variable->IsUppercase() ? 1 : 0);
    IDOMElement* members = nullptr;
    CreateCollection(element, members, kMembers);
    return members;
}

// Also the first half of each prompt variable, through SetPromptVariableProperties. The optional
// containers are written only when they have a value.
void KvlSerializeSelect::SetVariableProperties(IDOMElement* element, DulVariable* variable)
{
    CStringArray one;
    CString value;
    IDOMElement* members = AddVariableHeader(element, variable);
    CStringArray values;
    for (long i = 0; i < variable->GetNumberOfValues(); ++i) {
        variable->Value(value, i, XmlValue, nullptr);
        values.Add(value);
    }
    // Must come first and be written even without values: on reading, the type of the variable is
    // taken from the first member, and a variable without its "Value" container is refused.
    AddDataContainer(members, kValue, values, *variable, true);
    if (variable->GetValueType() == RangeOfValues) {
        variable->Value2(value, XmlValue);
        AddDataContainer(members, kValue2, Single(one, value), *variable, false);
    }
    variable->MinimumValue(value, XmlValue);
    AddDataContainer(members, kMinimumValue, Single(one, value), *variable, false);
    variable->MaximumValue(value, XmlValue);
    AddDataContainer(members, kMaximumValue, Single(one, value), *variable, false);
}

// Stores a single value, resolved with the data source, and no limits. On reading, a variable with
// the predefined name is skipped.
void KvlSerializeSelect::SetPredefinedVariableProperties(IDOMElement* element, DulVariable* variable,
                                                         DulDataSource* source)
{
    CStringArray one;
    CString value;
    IDOMElement* members = AddVariableHeader(element, variable);
    variable->Value(value, 0, XmlValue, source);
    AddDataContainer(members, kValue, Single(one, value), *variable, true);
}

void KvlSerializeSelect::SetPromptVariableProperties(IDOMElement* element, DulPromptVariable* variable)
{
    SetVariableProperties(element, variable);
    IDOMElement* members = nullptr;
    // The collection was created by AddVariableHeader; it is looked up so that the defaults join
    // the same Members instead of a second collection.
    FindElement(element, members, kMembers);
    WritePromptFields(element, members, variable);
}

// Writes the prompt part without the common part. Members is created only when there are default
// values; otherwise null is passed on, and WritePromptFields stops after the plain properties.
void KvlSerializeSelect::SetPromptOnlyProperties(IDOMElement* element, DulPromptVariable* variable)
{
    IDOMElement* members = nullptr;
    if (variable->GetNumberOfDefaultValues() > 0)
        CreateCollection(element, members, kMembers);
    WritePromptFields(element, members, variable);
}

// Shared by the two callers above. A null members means that no default values are to be written.
void KvlSerializeSelect::WritePromptFields(IDOMElement* element, IDOMElement* members, DulPromptVariable* variable)
{
    CStringArray one;
    SetProperty(element, kPromptText, variable->PromptText());
    SetProperty(element, kRequired, variable->GetResponseToPromptRequired() ? 1 : 0);
    SetProperty(element, kSkipIfValue, variable->GetSkipPromptIfVariableHasValue() ? 1 : 0);
    SetProperty(element, kDefaultPrompt, static_cast<int>(variable->GetDefaultPromptAnswerType()));
    SetProperty(element, kOnlyFromList, variable->AcceptOnlyFromList() ? 1 : 0);
    if (members == nullptr)
        return;
    CStringArray defaults;
    CString value;
    for (long row = 0; row < variable->GetNumberOfDefaultValues(); ++row) {
        variable->GetDefaultValue(value, row, XmlValue);
        defaults.Add(value);
    }
    // Without default values the array is empty, and no container is written.
    AddDataContainer(members, kDefaultValue, defaults, *variable, false);
    if (variable->GetValueType() == RangeOfValues) {
        variable->GetDefaultUpperValue(value, XmlValue);
        AddDataContainer(members, kDefaultUpperValue, Single(one, value), *variable, false);
    }
}

// Adds the list to a complete prompt variable. The UserList object in PromptSource is what makes
// the reader create a DulPromptUserListVariable.
void KvlSerializeSelect::SetUserVariableProperties(IDOMElement* element, DulPromptUserListVariable* variable)
{
    SetPromptVariableProperties(element, variable);
    IDOMElement* source = nullptr;
    IDOMElement* list = nullptr;
    IDOMElement* members = nullptr;
    CreateCollection(element, source, kPromptSource);
    CreateObject(source, list, kUserList);
    // The answers go into the Members of the list, not those of the variable, and RestoreUserList
    // looks for them there. Their type is still that of the variable.
    CreateCollection(list, members, kMembers);
    CStringArray values;
    CString value;
    for (long i = 0; i < variable->GetNumberOfUserValues(); ++i) {
        variable->UserValue(value, i);
        values.Add(value);
    }
    AddDataContainer(members, kUserValues, values, *variable, false);
}

// Stores where the answers come from, not the answers, and links the list to the connection of its
// data source where one can be worked out.
void KvlSerializeSelect::SetSqlVariableProperties(IDOMElement* element, DulPromptSqlListVariable* variable,
                                                  DulDataSource* source)
{
    SetPromptVariableProperties(element, variable);
    IDOMElement* holder = nullptr;
    IDOMElement* list = nullptr;
    CreateCollection(element, holder, kPromptSource);
    CreateObject(holder, list, kSqlList);
    CString text;
    // Pairs each property name with the getter that supplies it, so a further text property needs
    // only one more row here and its counterpart in RestoreSqlList.
    const std::pair<const char*, void (DulPromptSqlListVariable::*)(CString&) const> texts[] = {
        {kDataSource, &DulPromptSqlListVariable::DataSource}, {kQualifier, &DulPromptSqlListVariable::TableQualifier},
        {kOwner, &DulPromptSqlListVariable::TableOwner}, {kTableName, &DulPromptSqlListVariable::Table},
        {kMember, &DulPromptSqlListVariable::Member}, {kValueColumn, &DulPromptSqlListVariable::ValueColumnName},
        {kDescriptionColumn, &DulPromptSqlListVariable::DescriptionColumnName}};
    for (const auto& [name, read] : texts) {
        (variable->*read)(text);
        SetProperty(list, name, text);
    }
    DulPromptSqlListVariable::AllowedValuesSortType sort;
    variable->SortType(sort);
    SetProperty(list, kSortType, static_cast<int>(sort));
    IDOMElement* dependencies = nullptr;
    CreateCollection(list, dependencies, kTargetDependencies);
    // Read again because the loop has since overwritten text with the other names.
    variable->DataSource(text);
    // Without a data source manager no connection can be looked up; the list is kept, with its
    // dependency collection left empty.
    if (source == nullptr || source->DataSourceManager() == nullptr)
        return;
    DulDataSourceReference reference(text, source->DataSourceManager());
    // When the name leads to no data source, the reference falls back on the one passed in.
    if (reference->DataSource() == nullptr)
        reference.Initialize(source);
    IDOMElement* connection = nullptr;
    AddConnection(m_objectContainer, connection, dependencies, reference);
}

// Here the value and description columns are numbers, whereas an SQL list stores names under the
// same two properties.
void KvlSerializeSelect::SetPcVariableProperties(IDOMElement* element, DulPromptPcListVariable* variable)
{
    SetPromptVariableProperties(element, variable);
    IDOMElement* holder = nullptr;
    IDOMElement* list = nullptr;
    CreateCollection(element, holder, kPromptSource);
    CreateObject(holder, list, kPcList);
    CString file;
    variable->PcListFileName(file);
    SetProperty(list, kPcFile, file);
    SetProperty(list, kValueColumn, variable->ValueColumnNumber());
    SetProperty(list, kDescriptionColumn, variable->DescriptionColumnNumber());
    SetProperty(list, kDoNotPrompt, variable->GetDoNotPrompt());
}

// Writes a Value object that holds a DataContainer in its Type collection; the container in turn
// holds the type reference and one DataElement for each value. The tag is the same for each use,
// so the name given here is what RestoreDataContainer searches by.
void KvlSerializeSelect::AddDataContainer(IDOMElement* parent, const char* name, const CStringArray& values,
                                          const DulVariable& type, bool always)
{
    // Optional containers leave no trace when empty; on reading, their absence means that nothing
    // was set.
    if (!always && values.GetSize() == 0)
        return;
    IDOMElement* value = nullptr;
    IDOMElement* types = nullptr;
    IDOMElement* container = nullptr;
    IDOMElement* containerTypes = nullptr;
    CreateObject(parent, value, kValue);
    SetName(value, name);
    CreateCollection(value, types, kType);
    CreateObject(types, container, kDataContainer);
    CreateCollection(container, containerTypes, kType);
    // Written before the test for values, so that an empty "Value" container still carries the
    // type of the variable.
    AddColumnType(containerTypes, type.DataType(), type.Length(), type.Precision(), type.Scale(), type.IsNullable());
    if (values.GetSize() == 0)
        return;
    IDOMElement* members = nullptr;
    CreateCollection(container, members, kMembers);
    for (int i = 0; i < values.GetSize(); ++i) {
        IDOMElement* element = nullptr;
        CreateObject(members, element, kDataElement);
        SetProperty(element, kInitialValue, values[i]);
    }
}
