/*
 * Keeps a vector of property pointers that the holder frees. Properties enter through the two
 * AddProperty overloads, one copying and one taking the pointer, and leave either deleted through
 * DeleteAll or handed back through RemoveProperty. Copying and loading first empty the holder and
 * then append, so order is preserved. Lookups by kind go through FindProperty, which gives both
 * the pointer and its position.
 */
#include "KvlPropertyHolder.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>

#include <algorithm>

IMPLEMENT_SERIAL(KvlPropertyHolder, CObject, 1)

KvlPropertyHolder::KvlPropertyHolder() = default;

KvlPropertyHolder::KvlPropertyHolder(const KvlPropertyHolder& other) : CObject()
{
    DoCopy(other);
}

KvlPropertyHolder::~KvlPropertyHolder()
{
    DeleteAll();
}

KvlPropertyHolder& KvlPropertyHolder::operator=(const KvlPropertyHolder& other)
{
    // Without this test, assigning a holder to itself would delete the very properties it is about
    // to copy.
    if (this != &other) {
        DeleteAll();
        DoCopy(other);
    }
    return *this;
}

KvlPropertyHolder& KvlPropertyHolder::DeepCopy(const KvlPropertyHolder& other)
{
    if (this != &other) {
        DeleteAll();
        for (const KvlProperty* p : other.fProperties)
            AddProperty(p->DeepCopy());
    }
    return *this;
}

void KvlPropertyHolder::DoCopy(const KvlPropertyHolder& other)
{
    if (this == &other)
        return;
    // The dereference picks the copying overload; passing p itself would leave two holders
    // deleting the same object.
    for (const KvlProperty* p : other.fProperties)
        AddProperty(*p);
}

void KvlPropertyHolder::DeleteAll()
{
    while (!fProperties.empty()) {
        delete fProperties.back();
        fProperties.pop_back();
    }
}

int KvlPropertyHolder::AddProperty(const KvlProperty& p)
{
    return AddProperty(p.Copy());
}

int KvlPropertyHolder::AddProperty(const KvlProperty* p)
{
    // A null is not stored, and the returned count then stays as it was.
    if (p != nullptr)
        fProperties.push_back(const_cast<KvlProperty*>(p));
    return static_cast<int>(fProperties.size());
}

KvlProperty* KvlPropertyHolder::FindProperty(PropertyType type, int n, int& index) const
{
    for (size_t i = 0; i < fProperties.size(); ++i) {
        if (type != KvlProperty::kAnyProperty && fProperties[i]->Type() != type)
            continue;
        // n counts down on matches only: for kinds 5, 1, 5 with type 5 and n 1, index 0 lowers n
        // to 0, index 1 is skipped and index 2 is returned. A negative n finds nothing.
        if (n-- == 0) {
            index = static_cast<int>(i);
            return fProperties[i];
        }
    }
    index = -1;
    return nullptr;
}

KvlProperty* KvlPropertyHolder::GetProperty(PropertyType type, int n) const
{
    int index;
    return FindProperty(type, n, index);
}

KvlProperty* KvlPropertyHolder::PropertyAt(int index) const
{
    return fProperties[index];
}

KvlProperty* KvlPropertyHolder::RemoveProperty(PropertyType type, int n)
{
    int index;
    KvlProperty* p = FindProperty(type, n, index);
    if (p != nullptr)
        fProperties.erase(fProperties.begin() + index);
    return p;
}

void KvlPropertyHolder::RemoveProperty(KvlProperty* p)
{
    // Compares addresses only, so a pointer the holder does not have changes nothing.
    auto found = std::find(fProperties.begin(), fProperties.end(), p);
    if (found != fProperties.end())
        fProperties.erase(found);
}

int KvlPropertyHolder::InstancesOfProperty(PropertyType type) const
{
    if (type == KvlProperty::kAnyProperty)
        return static_cast<int>(fProperties.size());
    return static_cast<int>(std::count_if(fProperties.begin(), fProperties.end(),
                                          [type](const KvlProperty* p) { return p->Type() == type; }));
}

void KvlPropertyHolder::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(0xFFFF);
        ar.WriteCount(static_cast<DWORD>(fProperties.size()));
        for (const KvlProperty* p : fProperties)
            ar.WriteObject(p);
        return;
    }
    WORD reserved = 0;
    ar >> reserved;
    // Loading replaces what the holder had; a stored object of any class but
    // a property is refused, never taken for one. The holder frees its
    // properties, so a reference to an object read before (the holder
    // itself, or a property twice) is refused as well.
    DeleteAll();
    DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        CObject* object = ar.ReadOwnedObject(RUNTIME_CLASS(KvlProperty));
        // Handing over each property as it is read means that, if a later read throws, the holder
        // still frees the earlier ones.
        AddProperty(static_cast<KvlProperty*>(object));
    }
}

