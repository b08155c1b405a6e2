// KvlSelectItem and SelectItemRep: the handle and its shared body, binding a
// body to a result column, and the archive form. A body shared by several
// handles is written once; its stored count is written but the handles that
// read it count it.
#include "KvlSelectItem.h"

#include "DulResultColumn.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>

// Lets several handles share one counted body of names, format and properties, so that a change
// through one handle shows in the others. Copying, assigning or loading a handle adds to the
// count, as does SelectItemRep::Associate; Release takes one off and deletes the body when none is
// left. Nothing splits a body before a write; DeepCopy is the way to take over contents without
// sharing.
IMPLEMENT_SERIAL(SelectItemRep, KvlPropertyHolder, 1)
IMPLEMENT_SERIAL(KvlSelectItem, CObject, 1)

namespace {

// Written first in each body and tested on load to know which fields follow. A new field needs a
// higher number and a test of its own in SelectItemRep::Serialize, or older archives would be read
// out of step.
const WORD kBodyVersion = 2;
const WORD kHandleWord = 2;

} // namespace

SelectItemRep::SelectItemRep(unsigned long handle) : m_handle(handle) {}

SelectItemRep::SelectItemRep(const SelectItemRep& other) : KvlPropertyHolder(other)
{
    TakeFrom(other);
    m_copies = other.m_copies;
}

SelectItemRep& SelectItemRep::operator=(const SelectItemRep& other)
{
    if (this != &other) {
        KvlPropertyHolder::operator=(other);
        TakeFrom(other);
        m_copies = other.m_copies;
    }
    return *this;
}

SelectItemRep::~SelectItemRep() = default;

// Leaves out the count, the load flag and the properties of the base class, which callers deal
// with themselves.
void SelectItemRep::TakeFrom(const SelectItemRep& other)
{
    m_handle = other.m_handle;
    m_name = other.m_name;
    m_systemName = other.m_systemName;
    m_description = other.m_description;
    m_format = other.m_format;
    m_placeHolder = other.m_placeHolder;
}

void SelectItemRep::Associate(DulResultColumn& column, int takeFormat) const
{
    KvlSelectItem& handle = column.SelectItem();
    SelectItemRep* old = handle.Body();
    auto* self = const_cast<SelectItemRep*>(this);
    if (old == self)
        return;
    // All filling comes before Share, which deletes the old body if this column held the last
    // share of it. A handle of 0 counts as empty.
    if (m_handle == 0)
        self->m_handle = old->m_handle;
    if (m_name.IsEmpty())
        self->m_name = old->m_name.IsEmpty() ? column.Alias() : old->m_name;
    if (m_systemName.IsEmpty())
        self->m_systemName = old->m_systemName;
    if (m_description.IsEmpty())
        self->m_description = old->m_description;
    // Unlike the names, the format is replaced whole, even when this body already has one.
    if (takeFormat)
        self->m_format = old->m_format;
    handle.Share(self);
}

void SelectItemRep::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kBodyVersion;
        KvlPropertyHolder::Serialize(ar);
        ar << static_cast<DWORD>(m_handle) << static_cast<DWORD>(m_copies) << m_name << m_systemName
           << m_description;
        m_format.Serialize(ar);
        return;
    }
    // Each handle that reads this body adds one through Share, so the count starts at zero and the
    // stored one is dropped.
    m_copies = 0;
    try {
        WORD version;
        DWORD handle, storedCopies;
        ar >> version;
        KvlPropertyHolder::Serialize(ar);
        ar >> handle >> storedCopies;
        m_handle = handle;
        // Version 0 ends after the count, version 1 adds the two names, version 2 the description
        // and the format. Fields the archive lacks keep their present values.
        if (version >= 1)
            ar >> m_name >> m_systemName;
        if (version >= 2) {
            ar >> m_description;
            m_format.Serialize(ar);
        }
    } catch (CException* e) {
        e->Delete();
        // With the error held as a flag, ReadObject can return the body, and
        // KvlSelectItem::Serialize throws once a handle owns it.
        m_loadFailed = true;
    }
}

KvlSelectItem::KvlSelectItem() : m_body(new SelectItemRep) {}

KvlSelectItem::KvlSelectItem(unsigned long handle) : m_body(new SelectItemRep(handle)) {}

KvlSelectItem::KvlSelectItem(const KvlSelectItem& other) : CObject(), m_body(other.m_body)
{
    ++m_body->m_copies;
}

KvlSelectItem& KvlSelectItem::operator=(const KvlSelectItem& other)
{
    if (this != &other && m_body != other.m_body)
        Share(other.m_body);
    return *this;
}

KvlSelectItem::~KvlSelectItem()
{
    Release();
}

// Needs a body: the pointer is not tested. It is null on return, so Share sets the new one at
// once.
void KvlSelectItem::Release()
{
    if (--m_body->m_copies < 1)
        delete m_body;
    m_body = nullptr;
}

// The new body is counted before the old one goes, so a body shared with the
// old one is never freed on the way.
void KvlSelectItem::Share(SelectItemRep* body)
{
    ++body->m_copies;
    Release();
    m_body = body;
}

KvlSelectItem& KvlSelectItem::DeepCopy(const KvlSelectItem& other)
{
    if (this == &other || m_body == other.m_body)
        return *this;
    // The contents go into the present body, so other handles that share it see them too.
    m_body->KvlPropertyHolder::DeepCopy(*other.m_body);
    m_body->TakeFrom(*other.m_body);
    return *this;
}

void KvlSelectItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kHandleWord;
        ar.WriteObject(m_body);
        return;
    }
    WORD word;
    ar >> word;
    auto* body = static_cast<SelectItemRep*>(ar.ReadObject(RUNTIME_CLASS(SelectItemRep)));
    if (body == nullptr)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Shared before the failure test, so that a half-read body is owned and gets freed. After the
    // exception the handle holds that body, not its former one.
    Share(body);
    if (m_body->LoadFailed())
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
}
