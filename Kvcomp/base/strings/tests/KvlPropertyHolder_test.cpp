/*
 * Exercises a holder that owns a list of polymorphic properties: searching and removing, copying,
 * and storing to and loading from an archive. Two small property classes with different data show
 * that the real class and its contents survive each route. ThreeProperties builds the common
 * starting list of name, width, name. The last test writes archives by hand whose object
 * references would break the holder's ownership, and expects the load to throw.
 */
#include "ArchiveBytes.h"
#include "DulString.h"
#include "KvlPropertyHolder.h"

#include <mfc/CArchiveException.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two kinds of property with data of their own.
class NameProperty : public KvlProperty {
    DECLARE_SERIAL(NameProperty)
public:
    // The kinds here must differ from each other and from 0, which the searches take as any kind.
    // The tests use 3 as a kind that no property has.
    static constexpr PropertyType kKind = 7;
    // The default argument also makes this the default constructor, which the serial macros need
    // to create an object before its data is loaded.
    explicit NameProperty(const char* name = "") : KvlProperty(kKind), fName(name) {}
    NameProperty(const NameProperty& other) : KvlProperty(other), fName(other.fName) {}
    KvlProperty* Copy() const override { return new NameProperty(*this); }
    KvlProperty* DeepCopy() const override { return new NameProperty(*this); }
    void Serialize(CArchive& ar) override
    {
        // The base part goes first both when storing and when loading, so the two directions read
        // and write the same sequence.
        KvlProperty::Serialize(ar);
        if (ar.IsStoring())
            ar << fName;
        else
            ar >> fName;
    }
    DulString fName;
};
IMPLEMENT_SERIAL(NameProperty, KvlProperty, 1)

class WidthProperty : public KvlProperty {
    DECLARE_SERIAL(WidthProperty)
public:
    static constexpr PropertyType kKind = 9;
    explicit WidthProperty(long width = 0) : KvlProperty(kKind), fWidth(width) {}
    KvlProperty* Copy() const override { return new WidthProperty(fWidth); }
    KvlProperty* DeepCopy() const override { return new WidthProperty(fWidth); }
    void Serialize(CArchive& ar) override
    {
        KvlProperty::Serialize(ar);
        if (ar.IsStoring())
            ar << fWidth;
        else
            ar >> fWidth;
    }
    long fWidth;
};
IMPLEMENT_SERIAL(WidthProperty, KvlProperty, 1)

const char* NameOf(const KvlProperty* p)
{
    // The cast is unchecked, so the caller must already know that the property is a NameProperty.
    return static_cast<const NameProperty*>(p)->fName;
}

KvlPropertyHolder ThreeProperties()
{
    KvlPropertyHolder holder;
    // The temporary dies at the end of the statement, so this overload has to keep a copy. The
    // pointer overload in the next line takes over the object itself.
    holder.AddProperty(NameProperty("first"));
    holder.AddProperty(new WidthProperty(12));
    holder.AddProperty(NameProperty("second"));
    return holder;
}

TEST(KvlPropertyHolder, SearchesByKindAndPosition)
{
    KvlPropertyHolder holder = ThreeProperties();
    EXPECT_EQ(3, holder.InstancesOfProperty(KvlProperty::kAnyProperty));
    EXPECT_EQ(2, holder.InstancesOfProperty(NameProperty::kKind));
    EXPECT_EQ(0, holder.InstancesOfProperty(3));
    // Both calls reach the same object: it has index 2 among all properties but index 1 among the
    // names.
    EXPECT_STREQ("second", NameOf(holder.GetProperty(0, 2)));
    EXPECT_STREQ("second", NameOf(holder.GetProperty(NameProperty::kKind, 1)));
    EXPECT_EQ(nullptr, holder.GetProperty(NameProperty::kKind, 2));
    EXPECT_EQ(nullptr, holder.GetProperty(3, 0));
    EXPECT_EQ(holder.PropertyAt(1), holder.GetProperty(WidthProperty::kKind, 0));
    // Adding null stores nothing and returns the unchanged count, as the count of 2 after the next
    // removal confirms.
    EXPECT_EQ(3, holder.AddProperty(static_cast<const KvlProperty*>(nullptr)));

    KvlProperty* removed = holder.RemoveProperty(NameProperty::kKind, 0);
    ASSERT_NE(nullptr, removed);
    EXPECT_STREQ("first", NameOf(removed)); // alive and now the caller's
    EXPECT_EQ(2, holder.InstancesOfProperty(0));
    delete removed;
    EXPECT_EQ(nullptr, holder.RemoveProperty(3, 0));

    // With the first name gone the width has moved up to position 0. Removal by pointer also hands
    // the object back to the caller, who must delete it.
    KvlProperty* width = holder.PropertyAt(0);
    holder.RemoveProperty(width);
    EXPECT_EQ(1, holder.InstancesOfProperty(0));
    delete width;

    NameProperty a("a"), b("b");
    WidthProperty w;
    // Equality looks at the kind and not at the data, since the names "a" and "b" differ.
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != w);
}

TEST(KvlPropertyHolder, CopiesOwnTheirProperties)
{
    KvlPropertyHolder holder = ThreeProperties();
    KvlProperty* original = holder.PropertyAt(0);
    // Self-assignment must not free the list before copying it. The unchanged pointer shows that
    // the properties were kept, not cloned.
    holder = holder;
    EXPECT_EQ(3, holder.InstancesOfProperty(0));
    EXPECT_EQ(original, holder.PropertyAt(0));

    KvlPropertyHolder copy(holder);
    KvlPropertyHolder assigned;
    // Gives the target a property of its own, so the count of 3 below proves that assignment
    // replaces the list and does not append to it.
    assigned.AddProperty(new WidthProperty(1));
    assigned = holder;
    KvlPropertyHolder deep;
    deep.DeepCopy(holder);
    for (const KvlPropertyHolder* h : {&copy, &assigned, &deep}) {
        ASSERT_EQ(3, h->InstancesOfProperty(0));
        EXPECT_NE(original, h->PropertyAt(0));
        EXPECT_STREQ("first", NameOf(h->PropertyAt(0)));
        EXPECT_TRUE(h->PropertyAt(1)->IsKindOf(RUNTIME_CLASS(WidthProperty)));
    }
}

TEST(KvlPropertyHolder, ArchiveKeepsClassesAndOrder)
{
    KvlPropertyHolder holder = ThreeProperties();
    std::vector<BYTE> bytes = StoreToBytes([&](CArchive& ar) { holder.Serialize(ar); });
    ASSERT_GE(bytes.size(), 4u);
    // The holder's data opens with the word 0xFFFF, followed by the count as a word with its low
    // byte first, so 3 is stored as 03 00.
    EXPECT_EQ(0xFF, bytes[0]);
    EXPECT_EQ(0xFF, bytes[1]);
    EXPECT_EQ(3, bytes[2]); // the count
    EXPECT_EQ(0, bytes[3]);

    KvlPropertyHolder loaded;
    loaded.AddProperty(new WidthProperty(99)); // replaced by the load
    LoadFromBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(3, loaded.InstancesOfProperty(0));
    EXPECT_TRUE(loaded.PropertyAt(0)->IsKindOf(RUNTIME_CLASS(NameProperty)));
    EXPECT_STREQ("first", NameOf(loaded.PropertyAt(0)));
    ASSERT_TRUE(loaded.PropertyAt(1)->IsKindOf(RUNTIME_CLASS(WidthProperty)));
    EXPECT_EQ(12, static_cast<WidthProperty*>(loaded.PropertyAt(1))->fWidth);
    EXPECT_EQ(WidthProperty::kKind, loaded.PropertyAt(1)->Type());
    EXPECT_STREQ("second", NameOf(loaded.PropertyAt(2)));
}

// An archived holder object whose contents the body writes after the word
// 0xFFFF; the holder itself can be referred to.
std::vector<BYTE> HolderArchive(const std::function<void(CArchive&, const KvlPropertyHolder&)>& body)
{
    KvlPropertyHolder stored;
    return StoreToBytes([&](CArchive& ar) {
        // Repeats by hand what WriteObject does: class first, then the object's entry in the map,
        // then its data. With that entry, a later WriteObject of the holder stores a back
        // reference instead of a second object.
        ar.WriteClass(RUNTIME_CLASS(KvlPropertyHolder));
        ar.MapObject(&stored);
        ar << static_cast<WORD>(0xFFFF);
        body(ar, stored);
    });
}

// A holder deletes what it holds, so a foreign object, itself or the same property twice must stop
// the load.
TEST(KvlPropertyHolder, ArchiveWithObjectsItCannotOwnIsRefused)
{
    KvlPropertyHolder inner;
    NameProperty name("twice");
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        int cause;
    } cases[] = {
        {"an object that is no property", HolderArchive([&](CArchive& ar, const KvlPropertyHolder&) {
             ar.WriteCount(1);
             ar.WriteObject(&inner);
         }), CArchiveException::badClass},
        {"the holder itself", HolderArchive([&](CArchive& ar, const KvlPropertyHolder& holder) {
             ar.WriteCount(1);
             ar.WriteObject(&holder);
         }), CArchiveException::badIndex},
        {"one property twice", HolderArchive([&](CArchive& ar, const KvlPropertyHolder&) {
             // The second write stores a reference to the first, so loading would put one pointer
             // in the list twice and delete it twice.
             ar.WriteCount(2);
             ar.WriteObject(&name);
             ar.WriteObject(&name);
         }), CArchiveException::badIndex},
    };
    for (Case& c : cases) {
        // Stays at none if the load does not throw, which then fails the comparison below.
        int cause = CArchiveException::none;
        try {
            LoadFromBytes(c.bytes, [&](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(KvlPropertyHolder)); });
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            // MFC exceptions caught by pointer are released with Delete, not with the delete
            // operator.
            e->Delete();
        }
        EXPECT_EQ(c.cause, cause) << c.what;
    }
}

} // namespace
