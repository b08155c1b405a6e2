// DulResultColumn: the archive form (schema word -5) and its older forms.
// What is read is taken only when the whole column was read.
#include "DulResultColumn.h"

#include "DulColumnReference.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>
#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <memory>

namespace {

// Stores a result column and loads it back. Version words count downwards, so a greater number
// means an older layout. Both loaders read the column's own parts into locals, then replace the
// members, and set the text last so that it is parsed with the rest in place.
const short kVersion = -5;

// Owns the references while they are being read, so an archive exception half way frees those
// already loaded.
struct References {
    CObArray items;
    ~References()
    {
        for (int i = items.GetSize() - 1; i >= 0; --i)
            delete items[i];
    }
};

void LoadReferences(CArchive& ar, CObArray& into)
{
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CObject> reference(ar.ReadOwnedObject(RUNTIME_CLASS(DulColumnReference)));
        // The class must match exactly; a null or an object of a derived class is refused too.
        if (!reference || reference->GetRuntimeClass() != RUNTIME_CLASS(DulColumnReference))
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        into.Add(reference.release());
    }
}

// A text that no longer parses is kept as a character literal of itself,
// its apostrophes doubled.
CString AsLiteral(const CString& text)
{
    // The text it's becomes 'it''s'.
    CString literal = "'";
    for (int i = 0; i < text.GetLength(); ++i) {
        literal += text[i];
        if (text[i] == '\'')
            literal += '\'';
    }
    return literal + "'";
}

} // namespace

void DulResultColumn::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(kVersion);
        DulSqlObject::Serialize(ar);
        ar.WriteCount(m_references.GetSize());
        for (int i = 0; i < m_references.GetSize(); ++i)
            ar.WriteObject(m_references[i]);
        CString text;
        GetText(text);
        ar << text << static_cast<DWORD>(m_resultType) << static_cast<DWORD>(m_itemNumber);
        m_item.Serialize(ar);
        ar << m_alias;
        return;
    }
    if (IsOrvel30(&ar)) {
        SerializeLoadOld(ar);
        return;
    }
    short version;
    ar >> version;
    ReadColumn(ar, version);
}

void DulResultColumn::ReadColumn(CArchive& ar, short version)
{
    DulSqlObject::Serialize(ar);
    DulFormatInfo format;
    // Layouts before -5 keep the format ahead of the references. It waits in a local because the
    // item it belongs to is built only further down.
    if (version > kVersion)
        format.Serialize(ar);
    References read;
    LoadReferences(ar, read.items);
    CString text, alias;
    DWORD type = 0, number = 0;
    ar >> text >> type;
    if (version < -1)
        ar >> number;
    // Version -2 makes the item from its number alone; from -3 downwards the item is read from the
    // archive instead.
    KvlSelectItem item(version > -3 ? number : 0);
    if (version <= -3)
        item.Serialize(ar);
    if (version < -3)
        ar >> alias;
    if (version > kVersion)
        item->FormatInfo() = format;

    ClearReferences();
    m_references.Append(read.items);
    // Emptied without deleting, since m_references now owns these objects.
    read.items.RemoveAll();
    m_resultType = static_cast<SqlDataType>(type <= ::SqlNull ? type : 0);
    m_itemNumber = static_cast<int>(number);
    m_item = item;
    m_alias = alias;
    if (SetText(text, kSelectItemEntry)->HasError())
        SetText(AsLiteral(text), kSelectItemEntry);
}

// This layout has no version word, type, number or alias; m_itemNumber and m_alias are left
// untouched.
void DulResultColumn::SerializeLoadOld(CArchive& ar)
{
    DulSqlObject::Serialize(ar);
    DulFormatInfo format;
    format.Serialize(ar);
    References read;
    LoadReferences(ar, read.items);
    CString text;
    ar >> text;
    ClearReferences();
    m_references.Append(read.items);
    read.items.RemoveAll();
    m_resultType = SqlAllTypes;
    m_item->FormatInfo() = format;
    if (SetText(text, kSelectItemEntry)->HasError())
        SetText(AsLiteral(text), kSelectItemEntry);
}
