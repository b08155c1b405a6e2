/*
 * Supplies run-time class records and the root object built on them. Static registrations put each
 * record into a registry guarded by a mutex; FromName searches it, so a class can be created or
 * loaded from an archive by its name. IsKindOf and IsSerializable work from the record that
 * GetRuntimeClass returns. Object memory is taken from and returned to a block pool.
 */
#include <mfc/BlockPool.h>
#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CObject.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Registered class records; a library that is unloaded takes its own out.
struct ClassRegistry {
    std::mutex mutex;
    std::vector<const CRuntimeClass*> classes;
};

ClassRegistry& Registry()
{
    static ClassRegistry* registry = new ClassRegistry; // outlives every static registration
    return *registry;
}

// Stored class names longer than this are refused as corrupt.
constexpr WORD kMaxClassNameLength = 64;

} // namespace

KvClassRegistration::KvClassRegistration(const CRuntimeClass* pClass) : m_pClass(pClass)
{
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.classes.push_back(pClass);
}

KvClassRegistration::~KvClassRegistration()
{
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Removed by address rather than by name, so another record with the same name stays
    // registered.
    auto it = std::find(registry.classes.begin(), registry.classes.end(), m_pClass);
    if (it != registry.classes.end())
        registry.classes.erase(it);
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    // The root class is answered directly, without relying on a registry entry or taking the lock.
    if (std::strcmp(lpszClassName, CObject::classCObject.m_lpszClassName) == 0)
        return const_cast<CRuntimeClass*>(&CObject::classCObject);
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // If two records share a name, the one registered first is found.
    for (const CRuntimeClass* pClass : registry.classes)
        if (std::strcmp(pClass->m_lpszClassName, lpszClassName) == 0)
            return const_cast<CRuntimeClass*>(pClass);
    return nullptr;
}

CObject* CRuntimeClass::CreateObject()
{
    // A record without a create function cannot make objects; callers must expect null.
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    return m_pfnCreateObject();
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass == nullptr ? nullptr : pClass->CreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // Walks up the chain of bases from the class itself, so a class counts as derived from itself;
    // a null pBaseClass yields FALSE.
    for (const CRuntimeClass* pClass = this; pClass != nullptr; pClass = pClass->m_pBaseClass)
        if (pClass == pBaseClass)
            return TRUE;
    return FALSE;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    // Load reads the fields in this same order: schema, length, then the name without terminator.
    // A name above kMaxClassNameLength could not be loaded back.
    WORD nLen = static_cast<WORD>(std::strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema) << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema >> nLen;
    *pwSchemaNum = wSchema;
    char szClassName[kMaxClassNameLength + 1];
    // The length is checked before reading, so the archive cannot overrun the array; its extra
    // place is for the terminator. The schema is already stored when this returns null.
    if (nLen > kMaxClassNameLength || ar.Read(szClassName, nLen) != nLen)
        return nullptr;
    szClassName[nLen] = '\0';
    return FromName(szClassName);
}

// ---- CObject ----------------------------------------------------------------

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

void* CObject::operator new(std::size_t size)
{
    return kvmfc::TakeBlock(size);
}

void CObject::operator delete(void* block, std::size_t size) noexcept
{
    // The size must match the one given to TakeBlock, as it is passed along with the block.
    kvmfc::GiveBlock(block, size);
}

CObject::CObject() = default;
CObject::~CObject() = default;

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return const_cast<CRuntimeClass*>(&classCObject);
}

BOOL CObject::IsSerializable() const
{
    // Schema 0xFFFF marks a class as not serializable, and CObject's own record carries it.
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&)
{
}

void CObject::AssertValid() const
{
}

CObject* KvReadObject(CArchive& ar, const CRuntimeClass* pClass)
{
    return ar.ReadObject(pClass);
}
