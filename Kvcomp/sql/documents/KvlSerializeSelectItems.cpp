// KvlSerializeSelect: reading the select items with their display formats
// and placing them in the statement.
#include "KvlSerializeSelect.h"

#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "KvlRolapProperty.h"
#include "KvlSelectItem.h"
#include "QueryDocumentDamage.h"

#include <DulEditMaskManager.h>

#include <memory>

namespace {

// Line breaks of headings and descriptions as the suite keeps them.
CString WithCarriageReturns(CString text)
{
    // Pairs are reduced to a single line feed first. Expanding at once would turn an existing
    // "\r\n" into "\r\r\n". So "a\r\nb\nc" ends as "a\r\nb\r\nc".
    text.Replace("\r\n", "\n");
    text.Replace("\n", "\r\n");
    return text;
}

// Null entries are allowed, so this also serves a list that is only partly filled. Each slot is
// cleared, which makes a second call harmless.
void DeleteItems(std::vector<KvlSelectItem*>& items)
{
    for (KvlSelectItem*& item : items) {
        delete item;
        item = nullptr;
    }
}

} // namespace

// Reads all columns into slots ordered by their ordinal before the statement is touched, so a bad
// ordinal is refused with the statement's items unchanged. Until PlaceRestoredItems takes the list
// over, the items belong to this method.
void KvlSerializeSelect::RestoreSelectItems(IDOMElement* query, DulSelectStatement& statement,
                                            bool& dataSourceChanged, CDWordArray& positions)
{
    const std::vector<IDOMElement*> columns = Children(query, kMembers);
    const int n = static_cast<int>(columns.size());
    std::vector<KvlSelectItem*> items(columns.size(), nullptr);
    positions.SetSize(n);
    for (int i = 0; i < n; ++i) {
        KvlSelectItem* item = nullptr;
        int position = -1;
        RestoreColumn(columns[i], item, position);
        // With three columns, ordinals 1, 2 and 3 fill slots 0, 1 and 2; 0, 4 or a second 2 is
        // refused. As n items go into n different slots, no slot is null after the loop, and
        // PlaceRestoredItems relies on that. The current item is not in the list yet and needs its
        // own delete. The code depends on RefuseDamaged not returning.
        if (position < 0 || position >= n || items[position] != nullptr) {
            delete item;
            DeleteItems(items);
            CString cause;
            cause.Format("\"Ordinal\" %d is not a free place from 1 to %d", position + 1, n);
            query_document::RefuseDamaged(columns[i], cause);
        }
        items[position] = item;
    }
    PlaceRestoredItems(statement, items, dataSourceChanged, positions);
}

// Unchanged source: item p takes the stored item p. Changed source: items
// of a stored name take that item (each stored item once), the others the
// next unused stored item.
void KvlSerializeSelect::PlaceRestoredItems(DulSelectStatement& statement, std::vector<KvlSelectItem*>& items,
                                            bool dataSourceChanged, CDWordArray& positions)
{
    const int n = static_cast<int>(items.size());
    // The statement has subqueries but neither items nor system text, so there is nothing to match
    // against and the restored items themselves go in. The statement keeps an item it accepts; one
    // it rejects is deleted here. Clearing the slot ends this list's hold on it either way.
    if (!dataSourceChanged && statement.NumberOfSelectItems() == 0 && statement.NumberOfSubQueries() > 0 &&
        statement.SystemText().IsEmpty()) {
        for (int p = 0; p < n; ++p) {
            positions[p] = p;
            if (statement.AddSelectItem(p, items[p], SqlVarChar, 0).HasError())
                delete items[p];
            items[p] = nullptr;
        }
        return;
    }
    // take(p, p) below needs a statement item for every column, so fewer items are refused. More
    // are accepted, and the surplus ones stay as they are.
    if (!dataSourceChanged && statement.NumberOfSelectItems() < n) {
        DeleteItems(items);
        CString cause;
        cause.Format("the statement has %d select items for %d columns", statement.NumberOfSelectItems(), n);
        query_document::RefuseDamaged(DOMDocument()->GetDocumentElement(), cause);
    }
    std::vector<bool> used(items.size(), false);
    std::vector<bool> replaced(static_cast<size_t>(statement.NumberOfSelectItems()), false);
    // The largest DWORD marks a restored item that found no place, which can happen when a changed
    // source leaves fewer select items than stored columns.
    for (int p = 0; p < n; ++p)
        positions[p] = static_cast<DWORD>(-1);
    // Copies restored item r into statement item s and marks both as done, so neither takes part
    // in a later match. positions maps the stored place to the place in the statement. The
    // restored item still belongs to the list and is deleted at the end.
    auto take = [&](int s, int r) {
        statement.SelectItemAt(s).DeepCopy(*items[r]);
        used[r] = replaced[s] = true;
        positions[r] = static_cast<DWORD>(s);
    };
    if (!dataSourceChanged) {
        for (int p = 0; p < n; ++p)
            take(p, p);
    } else {
        // Names are matched in a full pass before any leftover is handed out, so that a leftover
        // cannot take an item whose name matches further on. With stored A, B, C and a statement
        // C, X, A, the names give C and A their own items, then X takes B, and positions becomes
        // 2, 1, 0. Repeated names pair up in order, since a used item is skipped.
        for (int s = 0; s < statement.NumberOfSelectItems(); ++s)
            for (int r = 0; r < n && !replaced[s]; ++r)
                if (!used[r] && statement.SelectItemAt(s)->Name() == (*items[r])->Name())
                    take(s, r);
        int next = 0;
        for (int s = 0; s < statement.NumberOfSelectItems(); ++s) {
            // next only moves forward: take marks the item as used, and this loop steps over it
            // the next time.
            while (next < n && used[next])
                ++next;
            if (!replaced[s] && next < n)
                take(s, next);
        }
    }
    DeleteItems(items);
}

void KvlSerializeSelect::RestoreColumn(IDOMElement* column, KvlSelectItem*& item, int& position)
{
    // The item goes to the caller, who has to delete it. Its handle comes from the document, which
    // is why RestoreCounters later looks through the handles of the placed items.
    item = new KvlSelectItem(static_cast<unsigned long>(GetLongProperty(column, kHandle, 0)));
    // Ordinals are stored from 1 and places count from 0. A missing ordinal reads as 0 and becomes
    // -1, which RestoreSelectItems refuses.
    position = GetIntegerProperty(column, kOrdinal, 0) - 1;
    SelectItemRep& body = *item->Body();
    body.SetName(GetStringProperty(column, kName));
    body.SetDescription(WithCarriageReturns(GetStringProperty(column, kShortDescription)));
    body.SetSystemName(GetStringProperty(column, kSystemName));
    const int rolapType = GetIntegerProperty(column, kRolapType, -1);
    const CString rolapAlias = GetStringProperty(column, kRolapAlias);
    IDOMElement* lookup = nullptr;
    const CString lookupName = GetObjectAt(column, lookup, kLookups, 0) ? GetStringProperty(lookup, kName) : CString();
    // -1 stands for no stored type, so a stored type 0 still counts. The property is added when at
    // least one of the three values is present; only the first lookup is read.
    if (rolapType != -1 || !rolapAlias.IsEmpty() || !lookupName.IsEmpty())
        body.AddProperty(KvlRolapProperty(rolapAlias, rolapType, CString(), lookupName));
    RestoreFormats(column, body.FormatInfo());
}

// What the layout objects give; a missing font or second point keeps the
// default.
void KvlSerializeSelect::RestoreFormats(IDOMElement* column, DulFormatInfo& format)
{
    // Each projection is a reference. The tag of the reference tells field from label, while the
    // values come from the object it resolves to. A reference that does not resolve is skipped.
    for (IDOMElement* element : Children(column, kProjections)) {
        IDOMElement* target = nullptr;
        if (!ResolveReference(element, target))
            continue;
        // Font, colour and alignment start afresh for each projection, so a field's values cannot
        // carry over to the label.
        LOGFONT font = {};
        unsigned long colour = 0;
        DulFormatInfo::Alignment alignment = DulFormatInfo::Left;
        IDOMElement* fontObject = ResolvedFirst(target, kFonts);
        if (element->GetTagName() == kQueryField) {
            if (fontObject != nullptr) {
                RestoreFont(fontObject, font, colour, alignment);
                // The data font has to be set before the width is worked out below, because the
                // characters are measured in format.DataFont().
                format.SetDataFont(font, colour);
                format.SetDataAlignment(alignment);
            }
            DulEditMask* mask = nullptr;
            DulEditMaskManager masks;
            if (IDOMElement* maskObject = ResolvedFirst(target, kEditMasks))
                RestoreEditMask(maskObject, mask, masks);
            // The format holds the mask list from here, so the mask outlives
            // `masks`.
            format.SetEditMask(mask);
            IDOMElement* second = nullptr;
            // The X of the second point (index 1) is the width in twips. With an average character
            // of 8 pixels at 96 dpi, 1800 becomes 10 characters. The clamp keeps a stored width of
            // any size within the limits of the format.
            if (GetObjectAt(target, second, kPoints, 1)) {
                const double characters =
                    CalculateCharacters(MeasureDisplay(format.DataFont()), GetLongProperty(second, kX, 0));
                format.SetWidth(std::clamp(characters, DulFormatInfo::kMinimumWidth, DulFormatInfo::kMaximumWidth));
            }
        } else if (element->GetTagName() == kFieldLabel) {
            // Heading text and the automatic caption flag are taken even when the label has no
            // font.
            format.SetHeadingText(WithCarriageReturns(GetStringProperty(target, kCaption)));
            format.SetGeneratedHeading(GetIntegerProperty(target, kIsAutoCaption, 0));
            if (fontObject != nullptr) {
                RestoreFont(fontObject, font, colour, alignment);
                format.SetHeadingFont(font, colour);
                format.SetHeadingAlignment(alignment);
            }
        }
    }
}
