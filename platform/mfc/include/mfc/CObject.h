// CObject and its run-time class records: class name, object size, schema,
// base class, dynamic creation and lookup by name.
#pragma once

#include <mfc/types.h>

#include <cstddef>

class CObject;
class CArchive;

// A schema number ORed with this accepts every stored schema on load;
// the object then reads the stored one with CArchive::GetObjectSchema.
#define VERSIONABLE_SCHEMA (0x80000000u)

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: not serializable
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;

    // A new object of this class, or nullptr when it has no dynamic creation.
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Archive record: schema WORD, name length WORD, name bytes.
    void Store(CArchive& ar) const;
    // Reads a record; nullptr when the name is too long or not registered.
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);

    // The registered class of that name, or nullptr.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCSTR lpszClassName);
};

// Registers a class record for lookup by name for as long as it lives.
class KvClassRegistration {
public:
    explicit KvClassRegistration(const CRuntimeClass* pClass);
    ~KvClassRegistration();
    KvClassRegistration(const KvClassRegistration&) = delete;
    KvClassRegistration& operator=(const KvClassRegistration&) = delete;

private:
    const CRuntimeClass* m_pClass;
};

// CArchive::ReadObject, callable where CArchive is not yet declared.
CObject* KvReadObject(CArchive& ar, const CRuntimeClass* pClass);

class CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject();

    // Objects take their memory from the thread's kept blocks
    // (mfc/BlockPool.h): most are small and live for one statement. A
    // deleted object gives back the block of its own class's size.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;

    static const CRuntimeClass classCObject;

protected:
    CObject();
};

#define RUNTIME_CLASS(class_name) ((CRuntimeClass*)(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                      \
public:                                                  \
    static const CRuntimeClass class##class_name;        \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)   \
    DECLARE_DYNCREATE(class_name)    \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define KV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                    \
    const CRuntimeClass class_name::class##class_name = {                                          \
        #class_name, sizeof(class_name), wSchema, pfnNew, RUNTIME_CLASS(base_class_name)};         \
    static const KvClassRegistration kvClassRegistration_##class_name(RUNTIME_CLASS(class_name)); \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    KV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                  \
    CObject* class_name::CreateObject() { return new class_name; }        \
    KV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                 \
    CObject* class_name::CreateObject() { return new class_name; }                             \
    KV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)  \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb)                      \
    {                                                                                          \
        pOb = (class_name*)KvReadObject(ar, RUNTIME_CLASS(class_name));                           \
        return ar;                                                                             \
    }
