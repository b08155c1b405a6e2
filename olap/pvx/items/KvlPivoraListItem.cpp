// A data model or lookup of a server as a list item.
#include "KvlPvxListItems.h"

#include "BrowserIds.h"
#include "ItemFields.h"

#include <cstring>
#include <strings.h>

IMPLEMENT_DYNAMIC(KvlPivoraListItem, KvlStringListItem)

using namespace kvpvx;

KvlPivoraListItem::KvlPivoraListItem(const char* name, const char* definitionPath, UINT image)
    : KvlStringListItem(name, image), fPath(definitionPath)
{
}

CString KvlPivoraListItem::TypeName() const
{
    // The type is read from the end of the definition path, not from the shown name, and case does
    // not matter: ".SDM" is a data model too. Any other ending gives an empty text, which GetField
    // reports as FALSE.
    const char* dot = std::strrchr(fPath, '.');
    if (dot != nullptr && strcasecmp(dot, ".sdm") == 0)
        return Text(kTextDataModel);
    if (dot != nullptr && strcasecmp(dot, ".slp") == 0)
        return Text(kTextLookup);
    return CString();
}

BOOL KvlPivoraListItem::GetField(long column, CString& value) const
{
    value = column == 0 ? GetString() : column == 1 ? fPath : column == 2 ? TypeName() : CString();
    return !value.IsEmpty();
}

BOOL KvlPivoraListItem::GetField(const char* heading, CString& value) const
{
    return GetField(ColumnOfHeading(heading, {kTextName, kTextPath, kTextObjectType}), value);
}

const CString& KvlPivoraListItem::GetField(long column)
{
    GetField(column, fScratch);
    return fScratch;
}

int KvlPivoraListItem::CompareFunction(KvlListItem* other, int column)
{
    auto* item = dynamic_cast<KvlPivoraListItem*>(other);
    // An item of another class has no path or type to compare, so the name decides for it in every
    // column. This test must stay ahead of the uses of item below.
    if (item == nullptr || column == 0)
        return Sign(std::strcmp(GetString(), other->GetString()));
    if (column == 1)
        return Sign(std::strcmp(fPath, item->fPath));
    // Items of the same type are ordered by name: of two lookups, "Costs" comes before "Sales".
    const int byType = std::strcmp(TypeName(), item->TypeName());
    return Sign(byType != 0 ? byType : std::strcmp(GetString(), item->GetString()));
}
