#include <mfc/afx.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

class Shape : public CObject {
    DECLARE_SERIAL(Shape)
public:
    Shape() = default;
    LONG m_size = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_size;
        else
            ar >> m_size;
    }
};
IMPLEMENT_SERIAL(Shape, CObject, 1)

class Circle : public Shape {
    DECLARE_SERIAL(Circle)
public:
    Circle() = default;
};
IMPLEMENT_SERIAL(Circle, Shape, 2)

class Gadget : public CObject {
    DECLARE_DYNAMIC(Gadget)
};
IMPLEMENT_DYNAMIC(Gadget, CObject)

class Widget : public CObject {
    DECLARE_DYNCREATE(Widget)
};
IMPLEMENT_DYNCREATE(Widget, CObject)

TEST(RuntimeClass, RecordsDescribeTheClass)
{
    const CRuntimeClass* circle = RUNTIME_CLASS(Circle);
    EXPECT_STREQ(circle->m_lpszClassName, "Circle");
    EXPECT_EQ(circle->m_nObjectSize, static_cast<int>(sizeof(Circle)));
    EXPECT_EQ(circle->m_wSchema, 2u);
    EXPECT_EQ(circle->m_pBaseClass, RUNTIME_CLASS(Shape));
    EXPECT_EQ(RUNTIME_CLASS(Gadget)->m_wSchema, 0xFFFFu);

    EXPECT_TRUE(circle->IsDerivedFrom(RUNTIME_CLASS(Shape)));
    EXPECT_TRUE(circle->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(Shape)->IsDerivedFrom(circle));

    Circle c;
    const CObject& asObject = c;
    EXPECT_EQ(asObject.GetRuntimeClass(), circle);
    EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(Shape)));
    EXPECT_FALSE(asObject.IsKindOf(RUNTIME_CLASS(Gadget)));
    EXPECT_TRUE(c.IsSerializable());
    EXPECT_FALSE(Gadget().IsSerializable());
}

TEST(RuntimeClass, DynamicCreationByRecordAndByName)
{
    struct Case {
        const char* name;
        const CRuntimeClass* created; // nullptr: no object
    };
    const Case cases[] = {
        {"Circle", RUNTIME_CLASS(Circle)},
        {"Widget", RUNTIME_CLASS(Widget)},
        {"Gadget", nullptr}, // known, but without dynamic creation
        {"Nothing", nullptr},
    };
    for (const Case& c : cases) {
        CObject* pOb = CRuntimeClass::CreateObject(c.name);
        if (c.created == nullptr) {
            EXPECT_EQ(pOb, nullptr) << c.name;
        } else {
            ASSERT_NE(pOb, nullptr) << c.name;
            EXPECT_EQ(pOb->GetRuntimeClass(), c.created) << c.name;
        }
        delete pOb;
    }
    EXPECT_EQ(CRuntimeClass::FromName("Gadget"), RUNTIME_CLASS(Gadget));
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
    EXPECT_EQ(CRuntimeClass::FromName("CFileException"), RUNTIME_CLASS(CFileException));
}

} // namespace

namespace {

// An object whose payload fills `Bytes` and tells whether it is whole.
template <int Bytes>
class Payload : public CObject {
public:
    explicit Payload(unsigned char mark) { std::memset(m_bytes, mark, sizeof m_bytes); }
    bool Whole(unsigned char mark) const
    {
        for (unsigned char b : m_bytes)
            if (b != mark)
                return false;
        return true;
    }

private:
    unsigned char m_bytes[Bytes];
};

template <int... Sizes>
std::vector<CObject*> MakeEach(unsigned char mark)
{
    return {new Payload<Sizes>(mark)...};
}

template <int... Sizes>
bool AllWhole(const std::vector<CObject*>& objects, unsigned char mark)
{
    int i = 0;
    return (static_cast<const Payload<Sizes>*>(objects[i++])->Whole(mark) && ...);
}

} // namespace

// Objects of sizes across the kept blocks' classes (and past the largest),
// made on one thread and deleted through the base on another that keeps
// blocks, then made again there from the blocks it keeps: each holds its
// payload.
TEST(Object, ObjectsOfEverySizeClassHoldTheirPayloadAcrossThreads)
{
    std::vector<CObject*> objects;
    std::thread([&] { objects = MakeEach<1, 24, 40, 100, 250, 300, 700, 1500, 3000, 5000>(0xA5); }).join();
    std::thread([&] {
        delete new Payload<8>(0); // the thread's kept lists now exist
        // The smallest is given back last, so a block kept under the wrong
        // class would be the first handed out for a larger object.
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            delete *object;
        objects = MakeEach<1, 24, 40, 100, 250, 300, 700, 1500, 3000, 5000>(0x5A);
    }).join();
    EXPECT_TRUE((AllWhole<1, 24, 40, 100, 250, 300, 700, 1500, 3000, 5000>(objects, 0x5A)));
    for (CObject* object : objects)
        delete object;
}
