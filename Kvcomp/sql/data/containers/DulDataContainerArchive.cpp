// The archive form of a container: the column information and the columns as
// objects, the two buffers without their bytes (the cells stay in this
// process's live buffers), the row count and the row width. Loading checks
// every count, offset and width against the stored sizes.
#include "DulDataContainer.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CException.h>

namespace {

constexpr WORD kContainerMarker = 0xFFFF;

template <class T>
void StoreObjects(CArchive& ar, const std::vector<std::unique_ptr<T>>& objects)
{
    ar.WriteCount(static_cast<DWORD>(objects.size()));
    for (const auto& object : objects)
        ar.WriteObject(object.get());
}

// Objects are read as objectClass, an abstract base the archive checks
// before it makes the object.
template <class T>
void LoadObjects(CArchive& ar, const CRuntimeClass* objectClass, std::vector<std::unique_ptr<T>>& objects)
{
    DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CObject> object(ar.ReadOwnedObject(objectClass));
        objects.emplace_back(static_cast<T*>(object.release()));
    }
}

[[noreturn]] void Refuse()
{
    AfxThrowArchiveException(CArchiveException::generic);
}

} // namespace

void DulDataContainer::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreTo(ar);
    else
        LoadFrom(ar);
}

void DulDataContainer::StoreTo(CArchive& ar)
{
    ar << kContainerMarker;
    StoreObjects(ar, fInformation);
    StoreObjects(ar, fColumns);
    fData.SerializeWithoutCopy(ar);
    fVariable.SerializeWithoutCopy(ar);
    ar << static_cast<LONG>(fRowCount) << static_cast<LONG>(fRowWidth);
}

// The columns are attached only once every count, offset and width has been
// checked; a refused archive leaves this container empty.
void DulDataContainer::LoadFrom(CArchive& ar)
{
    Clear();
    try {
        WORD marker = 0;
        ar >> marker;
        LoadObjects(ar, RUNTIME_CLASS(DulColumnInformation), fInformation);
        LoadObjects(ar, RUNTIME_CLASS(DulData), fColumns);
        fData.SerializeWithoutCopy(ar);
        fVariable.SerializeWithoutCopy(ar);
        LONG rowCount = 0, rowWidth = 0;
        ar >> rowCount >> rowWidth;
        fRowCount = rowCount;
        fRowWidth = rowWidth;
        CheckLoadedLayout();
    } catch (CException* e) {
        Clear();
        // Whatever the damage, the caller sees one kind of refusal.
        if (e->IsKindOf(RUNTIME_CLASS(CArchiveException)))
            throw;
        e->Delete();
        Refuse();
    }
    for (auto& column : fColumns)
        column->SetBufferInfo(-1, &fRowWidth, &fData, &fVariable);
}

// A column must share the buffers, lie within the row and have its written
// rows inside the cell buffer; the two lists must pair up, and the rows must
// have their records.
void DulDataContainer::CheckLoadedLayout() const
{
    if (fInformation.size() != fColumns.size() || fRowCount < 0 || fRowWidth < 0)
        Refuse();
    // No more rows than the cell buffer holds records for (a started one too).
    long long recorded = fRowWidth > 0 ? (fData.GetUsedSize() + fRowWidth - 1) / fRowWidth : 0;
    if (fRowCount > recorded)
        Refuse();
    for (const auto& information : fInformation)
        if (!information)
            Refuse();
    for (const auto& column : fColumns) {
        if (!column)
            Refuse();
        long long offset = column->GetColumnOffset(), width = column->GetDataValueLength();
        long long rows = column->GetRowCount();
        if (column->OwnsBuffers() || offset < 0 || width < 0 || offset + width > fRowWidth)
            Refuse();
        if (rows < 0 || rows > fRowCount || (rows > 0 && (rows - 1) * fRowWidth + offset + width > fData.GetUsedSize()))
            Refuse();
    }
}
