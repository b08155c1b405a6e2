#include <mfc/afx.h>

#include <gtest/gtest.h>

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
