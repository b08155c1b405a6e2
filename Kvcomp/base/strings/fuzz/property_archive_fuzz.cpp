// Loads property holders from arbitrary bytes, as a member and as an archived
// object, with properties that own holders of their own: any input must end
// in a loaded holder or an archive exception, never a crash, a double free
// or a leak.
#include "DulString.h"
#include "KvlPropertyHolder.h"

#include <mfc/afx.h>

#include <cstdint>
#include <vector>

namespace {

// A property with text and a holder of its own, so ownership nests.
class NestedProperty : public KvlProperty {
    DECLARE_SERIAL(NestedProperty)
public:
    NestedProperty() : KvlProperty(5) {}
    KvlProperty* Copy() const override { return new NestedProperty; }
    KvlProperty* DeepCopy() const override { return new NestedProperty; }
    void Serialize(CArchive& ar) override
    {
        KvlProperty::Serialize(ar);
        if (ar.IsStoring())
            ar << fText;
        else
            ar >> fText;
        fChildren.Serialize(ar);
    }
    DulString fText;
    KvlPropertyHolder fChildren;
};
IMPLEMENT_SERIAL(NestedProperty, KvlProperty, 1)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        KvlPropertyHolder member;
        member.Serialize(ar);
        delete ar.ReadObject(RUNTIME_CLASS(KvlPropertyHolder));
        DulString text;
        ar >> text;
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
