// An ordered bag of typed properties that a class inherits to carry optional,
// extensible attributes, and can copy and archive. The holder owns them.
#pragma once

#include "KvlProperty.h"

#include <vector>

class KvlPropertyHolder : public CObject {
    DECLARE_SERIAL(KvlPropertyHolder)

public:
    typedef KvlProperty::PropertyType PropertyType;

    KvlPropertyHolder();
    KvlPropertyHolder(const KvlPropertyHolder& other);
    ~KvlPropertyHolder() override;

    // Both hold shallow copies of the other's properties; DeepCopy deep ones.
    KvlPropertyHolder& operator=(const KvlPropertyHolder& other);
    KvlPropertyHolder& DeepCopy(const KvlPropertyHolder& other);

    // Append a copy of p, or p itself (the holder then owns it); each returns
    // the number of properties afterwards.
    int AddProperty(const KvlProperty& p);
    int AddProperty(const KvlProperty* p);

    // The n-th property (from 0) of a kind, kind 0 counting all; or null.
    KvlProperty* GetProperty(PropertyType type, int n) const;
    KvlProperty* PropertyAt(int index) const;
    // Takes a property out; the caller owns it afterwards.
    KvlProperty* RemoveProperty(PropertyType type, int n);
    void RemoveProperty(KvlProperty* p);
    int InstancesOfProperty(PropertyType type) const;

    // Archive form: the word 0xFFFF, then a count and each property as an
    // object with its class record.
    void Serialize(CArchive& ar) override;

protected:
    KvlProperty* FindProperty(PropertyType type, int n, int& index) const;

private:
    void DeleteAll();
    void DoCopy(const KvlPropertyHolder& other);

    std::vector<KvlProperty*> fProperties;
};
