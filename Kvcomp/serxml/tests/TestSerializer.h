// Opens the protected building and reading vocabulary to the tests.
#pragma once

#include "KvlSerializeXml.h"

#include <string>

// Republishes members through using declarations, which bring in every overload of a name and add
// no behaviour, so the tests run the base class's own code. A protected member that a new test
// needs must be added to this list before the test can call it.
class TestSerializer : public KvlSerializeXml
{
public:
    TestSerializer() = default;
    // Joins the outer serialiser's document and id sequence, where the default constructor starts
    // a document of its own.
    explicit TestSerializer(KvlSerializeXml* outer) : KvlSerializeXml(outer) {}

    using KvlSerializeXml::AddReference;
    using KvlSerializeXml::AddToCollection;
    using KvlSerializeXml::CreateCollection;
    using KvlSerializeXml::CreateObject;
    using KvlSerializeXml::CreateObjectReference;
    using KvlSerializeXml::CreateProcessingInstruction;
    using KvlSerializeXml::FindElement;
    using KvlSerializeXml::FindID;
    using KvlSerializeXml::FindNamedElement;
    using KvlSerializeXml::FindProcessingInstruction;
    using KvlSerializeXml::FindReference;
    using KvlSerializeXml::GetBooleanProperty;
    using KvlSerializeXml::GetDoubleProperty;
    using KvlSerializeXml::GetIntegerProperty;
    using KvlSerializeXml::GetLongID;
    using KvlSerializeXml::GetLongProperty;
    using KvlSerializeXml::GetObjectAt;
    using KvlSerializeXml::GetParentObject;
    using KvlSerializeXml::GetReferingObjectAt;
    using KvlSerializeXml::GetShortProperty;
    using KvlSerializeXml::GetStoredCRC;
    using KvlSerializeXml::GetStringAttribute;
    using KvlSerializeXml::GetStringID;
    using KvlSerializeXml::GetStringProperty;
    using KvlSerializeXml::GetULongProperty;
    using KvlSerializeXml::NextID;
    using KvlSerializeXml::NumberOfObjects;
    using KvlSerializeXml::NumberOfReferingObjects;
    using KvlSerializeXml::ResolveReference;
    using KvlSerializeXml::SetAttribute;
    using KvlSerializeXml::SetName;
    using KvlSerializeXml::SetProperty;
};

inline std::string Str(const CString& s)
{
    // Passes the length, so that a NUL inside the text does not cut the copy short.
    return std::string(s, s.GetLength());
}
