/*
 * Manages the columns of a table whose cells lie in buffers shared by its columns: copying,
 * clearing, removing, moving and finding them. Entry c of fColumns and entry c of fInformation
 * belong together, so both lists change in step. Columns are given the addresses of this
 * container's row width and buffers, which therefore have to outlive them. Whatever alters columns
 * or cells also moves fChanges on, since readers compare it to know whether their findings still
 * hold.
 */
#include "DulDataContainer.h"

#include "DulDataNotAvailable.h"

IMPLEMENT_SERIAL(DulDataContainer, CObject, 1)

namespace {

// The result is a plain DulColumnInformation whatever the source's class, and the caller owns it.
DulColumnInformation* CopyOf(const DulColumnInformation& source)
{
    CString typeName;
    source.ColumnDataTypeName(typeName);
    return new DulColumnInformation(source.BindType(), source.Name(), source.Remarks(), source.ColumnHeading(),
                                    source.ColumnUnsigned(), source.ColumnIsMoney(), typeName,
                                    source.ColumnUpdatable(), source.ColumnAutoIncrementCapable(),
                                    source.ColumnCaseSensitive(), source.ColumnSearchCapability());
}

} // namespace

DulDataContainer::DulDataContainer() = default;

DulDataContainer::DulDataContainer(const DulDataContainer& source) : CObject()
{
    CopyFrom(source);
}

DulDataContainer::~DulDataContainer()
{
    // Columns must go while the buffers still exist; left to the members' own destruction, the
    // buffers, declared later, would go first.
    Clear();
}

DulDataContainer& DulDataContainer::operator=(const DulDataContainer& source)
{
    // The virtual call lets a derived class copy its own fields too.
    VirtualAssignOp(&source);
    return *this;
}

CObject* DulDataContainer::VirtualCopyCtor() const
{
    return new DulDataContainer(*this);
}

void DulDataContainer::VirtualAssignOp(const void* source)
{
    const auto& other = *static_cast<const DulDataContainer*>(source);
    // Clear would otherwise empty the very object about to be copied.
    if (&other == this)
        return;
    Clear();
    CopyFrom(other);
}

// Both buffers copied; each column a new shared column of the source's class
// at the source's offset, with its count of rows written.
void DulDataContainer::CopyFrom(const DulDataContainer& source)
{
    // Columns are appended below, so both lists must be empty on entry: the constructor starts
    // that way and VirtualAssignOp clears first.
    ++fChanges;
    fRowCount = source.fRowCount;
    fRowWidth = source.fRowWidth;
    fData = source.fData;
    fVariable = source.fVariable;
    for (size_t c = 0; c < source.fColumns.size(); ++c) {
        const DulData& from = *source.fColumns[c];
        // The addresses are this container's, so the copy shares no cells with the source.
        std::unique_ptr<DulData> column(from.CopySharedObject(from.GetColumnOffset(), &fRowWidth, &fData, &fVariable));
        column->SetRowCount(from.GetRowCount());
        fColumns.push_back(std::move(column));
        fInformation.emplace_back(CopyOf(*source.fInformation[c]));
    }
}

void DulDataContainer::Clear()
{
    ++fChanges;
    // Last to first; a load refused halfway may leave the two lists unequal.
    while (!fColumns.empty())
        fColumns.pop_back();
    while (!fInformation.empty())
        fInformation.pop_back();
    fRowCount = 0;
    fRowWidth = 0;
    fData.ClearBuffer();
    fVariable.ClearBuffer();
}

void DulDataContainer::RemoveAllColumns()
{
    Clear();
}

void DulDataContainer::RemoveColumn(int c)
{
    // An empty container ignores the call; otherwise c must name an existing column.
    if (fColumns.empty())
        return;
    ++fChanges;
    // Row width and cells stay as they are, so the remaining columns keep their offsets.
    fColumns.erase(fColumns.begin() + c);
    fInformation.erase(fInformation.begin() + c);
    // With the last column gone, the row count, width and buffers are reset too.
    if (fColumns.empty())
        Clear();
}

void DulDataContainer::RemoveColumn(const CString& name)
{
    int c = FindColumnCaseInsensitive(name);
    if (c >= 0)
        RemoveColumn(c);
}

void DulDataContainer::MoveColumn(int from, int to)
{
    if (fColumns.empty())
        return;
    ++fChanges;
    // Taken out before the erase, which would otherwise destroy them.
    std::unique_ptr<DulData> column = std::move(fColumns[from]);
    std::unique_ptr<DulColumnInformation> information = std::move(fInformation[from]);
    fColumns.erase(fColumns.begin() + from);
    fInformation.erase(fInformation.begin() + from);
    // Here to counts in the list without the moved column: 1 to 3 turns A, B, C, D into A, C, D,
    // B. Offsets within the row do not change.
    fColumns.insert(fColumns.begin() + to, std::move(column));
    fInformation.insert(fInformation.begin() + to, std::move(information));
}

int DulDataContainer::FindColumn(const CString& name) const
{
    for (size_t c = 0; c < fInformation.size(); ++c)
        if (fInformation[c]->Name().Compare(name) == 0)
            return static_cast<int>(c);
    return -1;
}

int DulDataContainer::FindColumnCaseInsensitive(const CString& name) const
{
    for (size_t c = 0; c < fInformation.size(); ++c)
        if (fInformation[c]->Name().CompareNoCase(name) == 0)
            return static_cast<int>(c);
    return -1;
}

SqlDataType DulDataContainer::ColumnDataType(const CString& name) const
{
    // The name must exist, because the search result is used as an index directly.
    return ColumnDataType(FindColumnCaseInsensitive(name));
}

unsigned long DulDataContainer::ColumnBindLength(int c) const
{
    switch (ColumnDataType(c)) {
    case SqlChar: case SqlVarChar: case SqlLongVarChar: case SqlBigInt: case SqlDecimal: case SqlNumeric:
        // A SqlVarChar column of length 20 binds with 21.
        return ColumnLength(c) + 1;
    default:
        return ColumnLength(c);
    }
}

void DulDataContainer::AddDataContainerColumn(DulColumnInformation* information)
{
    ++fChanges;
    // Takes ownership; the matching entry of fColumns has to be added separately to keep the lists
    // paired.
    fInformation.emplace_back(information);
}
