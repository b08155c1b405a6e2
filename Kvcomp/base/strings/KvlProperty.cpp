/*
 * Holds the kind that tells one property from another; equality rests on the kind alone, not on
 * what a derived class adds, and a derived Serialize calls this one before its own data.
 */
#include "KvlProperty.h"

#include <mfc/CArchive.h>

IMPLEMENT_DYNAMIC(KvlProperty, CObject)

KvlProperty::KvlProperty(PropertyType type) : fType(type)
{
}

KvlProperty::KvlProperty(const KvlProperty& other) : CObject(), fType(other.fType)
{
}

KvlProperty::PropertyType KvlProperty::Type() const
{
    return fType;
}

bool KvlProperty::operator==(const KvlProperty& other) const
{
    return this == &other || fType == other.fType;
}

bool KvlProperty::operator!=(const KvlProperty& other) const
{
    return !(*this == other);
}

void KvlProperty::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The int kind is cut to 16 bits here, so only 0 to 65535 come back unchanged.
        ar << static_cast<WORD>(0xFFFF) << static_cast<WORD>(fType);
    } else {
        WORD reserved = 0;
        WORD type = 0;
        ar >> reserved >> type;
        fType = type;
    }
}
