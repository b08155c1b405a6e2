// A typed property that a KvlPropertyHolder carries. The kinds are defined by
// the classes that derive from it; kind 0 means any kind in a search.
#pragma once

#include <mfc/CObject.h>

class KvlProperty : public CObject {
    DECLARE_DYNAMIC(KvlProperty)

public:
    typedef int PropertyType;
    static constexpr PropertyType kAnyProperty = 0;
    static constexpr PropertyType kDefaultProperty = 1;

    PropertyType Type() const;

    // Equal when the same object or of the same kind.
    bool operator==(const KvlProperty& other) const;
    bool operator!=(const KvlProperty& other) const;

    // Archive form: the word 0xFFFF, then the kind as a 16-bit word.
    void Serialize(CArchive& ar) override;

    // New properties that the caller owns: a shallow and a deep copy.
    virtual KvlProperty* Copy() const = 0;
    virtual KvlProperty* DeepCopy() const = 0;

protected:
    explicit KvlProperty(PropertyType type = kDefaultProperty);
    KvlProperty(const KvlProperty& other);

private:
    PropertyType fType;
};
