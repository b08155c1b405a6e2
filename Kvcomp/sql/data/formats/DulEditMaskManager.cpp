/*
 * Keeps one process-wide list of edit masks, hands out pointers into it, and looks for an equal
 * mask before adding a new one. A request goes from AllocateMask through AllocateUnkept to
 * AllocateUserMask, which reads the text into a mask; StoreEditMaskObject then lists it or swaps
 * it for an equal one found by FindInternal. Two caches shorten this path: the parsed texts, tied
 * to the profile's generation, and the latest answers, tied to the list as well. The last manager
 * to go deletes the listed masks, so callers must neither delete them nor use them after that.
 * CreateEditMask differs: its mask is not listed.
 */
#include "DulEditMaskManager.h"

#include "DulEditMaskCharacter.h"
#include "DulEditMaskDate.h"
#include "DulEditMaskNumeric.h"
#include "DulMaskScan.h"
#include "DulProfileInfo.h"

#include <mfc/CArchive.h>
#include <mfc/KvHooks.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

IMPLEMENT_SERIAL(DulEditMaskManager, CObject, 1)

CObArray* DulEditMaskManager::fEditMasks = nullptr;
int DulEditMaskManager::fInstManagers = 0;
// Index of the mask EnumerateMask returned last, or -1 before the first and after the end. All
// managers share it, and constructing one resets it.
int DulEditMaskManager::fEnumLocation = -1;
int DulEditMaskManager::fLastSystemMask = 32;

using Type = DulEditMask::Type;
using Status = DulEditMaskManager::Status;

namespace {
// Bumped whenever the list goes, so that a list loaded again is never
// taken for the one before it.
unsigned g_listEpoch = 0;
} // namespace

DulEditMaskManager::DulEditMaskManager()
{
    ++fInstManagers;
    fEnumLocation = -1;
    if (!fEditMasks)
        fEditMasks = new CObArray;
    if (fEditMasks->GetSize() == 0)
        LoadList();
}

DulEditMaskManager::~DulEditMaskManager()
{
    // Only the last manager goes on: it saves while the masks still exist, then deletes them one
    // by one, because CObArray does not own what it points to.
    if (--fInstManagers > 0 || !fEditMasks)
        return;
    SaveList();
    // Kept allocations hold pointers to the masks deleted below; the new epoch stops them from
    // matching.
    ++g_listEpoch;
    for (int i = 0; i < fEditMasks->GetSize(); ++i)
        delete fEditMasks->GetAt(i);
    delete fEditMasks;
    fEditMasks = nullptr;
}

void DulEditMaskManager::Serialize(CArchive& ar)
{
    if (!fEditMasks)
        return;
    if (ar.IsStoring()) {
        fEditMasks->Serialize(ar);
        return;
    }
    // Serializing straight into fEditMasks would replace what is listed, so the loaded masks come
    // in through a second array and are appended. Objects that are not edit masks are deleted
    // here, since nothing else holds them.
    CObArray loaded;
    loaded.Serialize(ar);
    for (int i = 0; i < loaded.GetSize(); ++i) {
        if (auto* mask = dynamic_cast<DulEditMask*>(loaded.GetAt(i)))
            fEditMasks->Add(mask);
        else
            delete loaded.GetAt(i);
    }
}

int DulEditMaskManager::MaskCount()
{
    return fEditMasks ? fEditMasks->GetSize() : 0;
}

DulEditMask* DulEditMaskManager::MaskAt(int index)
{
    return index >= 0 && index < MaskCount() ? static_cast<DulEditMask*>(fEditMasks->GetAt(index)) : nullptr;
}

// The caller owns the new mask. Any type outside the four cases, General included, makes a
// character mask.
DulEditMask* DulEditMaskManager::NewMask(int type, const CString& text, int internal)
{
    switch (type) {
    case DulEditMask::Numeric: return new DulEditMaskNumeric(text, internal);
    case DulEditMask::Date: return new DulEditMaskDate(text, internal);
    case DulEditMask::Time: return new DulEditMaskTime(text, internal);
    case DulEditMask::TimeStamp: return new DulEditMaskTimeStamp(text, internal);
    default: return new DulEditMaskCharacter(text, internal);
    }
}

int DulEditMaskManager::IndexOf(const DulEditMask* mask)
{
    for (int i = 0; i < MaskCount(); ++i)
        if (fEditMasks->GetAt(i) == mask)
            return i;
    return -1;
}

namespace {

// The flags one character of a mask text sets.
struct TypeFlags {
    bool at = false, number = false, date = false, time = false, month = false, minute = false, other = false;
};

// M and m are marked apart from the clear date and time letters, because month and minute can be
// told only from what stands around them.
void MarkCharacter(char c, TypeFlags& flags)
{
    if (c == '@')
        flags.at = true;
    else if (std::strchr("#0?", c))
        flags.number = true;
    else if (std::strchr("DYdegry", c))
        flags.date = true;
    else if (std::strchr("HNShns", c))
        flags.time = true;
    else if (c == 'M')
        flags.month = true;
    else if (c == 'm')
        flags.minute = true;
    else
        flags.other = true;
}

} // namespace

// Works by rank, not by count: "@" beats digits, digits beat unknown characters, unknown
// characters beat date and time letters. So "#,##0" is Numeric although its comma is unknown,
// "yyyy-mm-dd" is Date because y settles it, "hh:mm" is Time, and a lone "MM" is Date where "mm"
// is Time.
Type DulEditMaskManager::GetMaskType(const CString& text)
{
    const CString& currency = DulProfileInfo::CurrencySymbol();
    TypeFlags flags;
    int i = 0;
    while (i < text.GetLength()) {
        char c = text[i];
        if (c == '"') {
            int end = DulSkipQuoted(text, i);
            // An unclosed run makes the whole text General; the second test catches a lone quote
            // at the end, where the last character is the opening quote itself.
            if (text[end - 1] != '"' || end == i + 1)
                return DulEditMask::General;
            i = end;
        } else if (!currency.IsEmpty() && c == currency[0]) {
            // The symbol is passed as a whole, as the r in "kr" would otherwise count as a date
            // letter.
            i += currency.GetLength();
        } else if (std::strchr(" -./:\\_", c)) {
            i = DulSkipPair(text, i);
        } else {
            MarkCharacter(c, flags);
            i += DulCharAt(text, i);
        }
    }
    if (flags.at)
        return DulEditMask::Character;
    if (flags.number)
        return DulEditMask::Numeric;
    if (flags.other)
        return DulEditMask::General;
    if (flags.date)
        return flags.time ? DulEditMask::TimeStamp : DulEditMask::Date;
    if (flags.time)
        return DulEditMask::Time;
    return flags.month ? DulEditMask::Date : flags.minute ? DulEditMask::Time : DulEditMask::General;
}

BOOL DulEditMaskManager::CompareEditMask(DulEditMask* mask, const CString& internalText, Type type,
                                         const CString& nullText, int literalFlag, const CString& literal,
                                         const CString& literalReplacement)
{
    if (!mask || mask->GetType() != type || mask->InternalEditMask() != internalText)
        return FALSE;
    CString maskNull, maskLiteral, maskReplacement;
    int maskFlag = 0;
    mask->GetMaskReplacementTextInfo(maskNull, maskFlag, maskLiteral, maskReplacement);
    // The mask's flag is compared with 1 or 0, so any nonzero literalFlag means the same.
    return maskNull == nullText && maskFlag == (literalFlag ? 1 : 0) && maskLiteral == literal &&
           maskReplacement == literalReplacement;
}

DulEditMask* DulEditMaskManager::FindInternal(const CString& internalText, Type type, const CString& nullText,
                                              int literalFlag, const CString& literal,
                                              const CString& literalReplacement)
{
    // Searches from the end, so of two equal masks the one added last is returned.
    for (int i = MaskCount() - 1; i >= 0; --i) {
        DulEditMask* mask = MaskAt(i);
        if (CompareEditMask(mask, internalText, type, nullText, literalFlag, literal, literalReplacement))
            return mask;
    }
    return nullptr;
}

namespace {

// What a mask text reads as: its internal text, type and status.
struct ParsedMask {
    CString internal;
    Type type;
    DulEditMask::Status status;
};

// Numeric and character mask texts read the same until the profile
// changes, so each is parsed once per profile reading.
struct ParsedMasks {
    unsigned generation = 0;
    std::map<std::pair<int, std::string>, ParsedMask> byText;
};

constexpr size_t kMostParsedMasks = 256;

ParsedMasks& Parsed()
{
    static ParsedMasks parsed;
    return parsed;
}

std::string Key(const CString& text)
{
    return std::string(static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
}

bool Keepable(Type type)
{
    return type == DulEditMask::Numeric || type == DulEditMask::Character;
}

// The result points into the map and is lost when KeepParsed clears it; callers must be done with
// it before they keep another text. The type is part of the key, as one text can be asked for
// under two types.
const ParsedMask* FindParsed(const CString& text, Type type)
{
    ParsedMasks& parsed = Parsed();
    if (!Keepable(type) || parsed.generation != DulProfileInfo::Generation())
        return nullptr;
    auto found = parsed.byText.find({int(type), Key(text)});
    return found != parsed.byText.end() ? &found->second : nullptr;
}

void KeepParsed(const CString& text, Type type, DulEditMask& mask)
{
    ParsedMasks& parsed = Parsed();
    if (!Keepable(type))
        return;
    if (parsed.generation != DulProfileInfo::Generation() || parsed.byText.size() >= kMostParsedMasks) {
        parsed.byText.clear();
        parsed.generation = DulProfileInfo::Generation();
    }
    // Failed texts are kept too, with their status, so AllocateUserMask can refuse them without
    // parsing again.
    parsed.byText[{int(type), Key(text)}] = {mask.InternalEditMask(), mask.GetType(), mask.GetStatus()};
}

} // namespace

DulEditMask* DulEditMaskManager::FindEditMask(const CString& text, Type type, CString nullText, int literalFlag,
                                              CString literal, CString literalReplacement)
{
    if (const ParsedMask* parsed = FindParsed(text, type))
        return FindInternal(parsed->internal, parsed->type, nullText, literalFlag, literal, literalReplacement);
    // The probe only supplies the internal text and type to search by; nothing is added to the
    // list.
    std::unique_ptr<DulEditMask> probe(NewMask(type, text, FALSE));
    KeepParsed(text, type, *probe);
    CString internal = probe->InternalEditMask();
    return FindInternal(internal, probe->GetType(), nullText, literalFlag, literal, literalReplacement);
}

DulEditMask* DulEditMaskManager::AllocateInternalMask(const CString& text, Type type, const CString& nullText,
                                                      const CString& literal, const CString& replacement)
{
    if (!fEditMasks)
        return nullptr;
    if (type == DulEditMask::General)
        type = GetMaskType(text);
    Type made = type >= DulEditMask::Numeric && type <= DulEditMask::TimeStamp ? type : DulEditMask::Character;
    const int literalFlag = literal.IsEmpty() ? 0 : 1;
    if (DulEditMask* found = FindInternal(text, made, nullText, literalFlag, literal, replacement))
        return found;
    DulEditMask* mask = NewMask(made, text, TRUE);
    mask->SetNullValueReplacementText(nullText);
    mask->SetStringLiteralReplacementText(literal, replacement);
    fEditMasks->Add(mask);
    return mask;
}

// Takes over the mask unless it returns NotFound. A failed mask is deleted and the pointer
// cleared; one equal to a listed mask is deleted and the pointer moved to the listed one, so the
// caller must use the pointer as it is after the call.
Status DulEditMaskManager::StoreEditMaskObject(DulEditMask*& mask, CString nullText, int literalFlag,
                                               CString literal, CString literalReplacement)
{
    if (!fEditMasks || !mask)
        return NotFound;
    if (mask->GetStatus() != DulEditMask::Done) {
        delete mask;
        mask = nullptr;
        return InvalidMask;
    }
    DulEditMask* found = FindInternal(mask->InternalEditMask(), mask->GetType(), nullText, literalFlag, literal,
                                      literalReplacement);
    if (found) {
        delete mask;
        mask = found;
    } else {
        fEditMasks->Add(mask);
    }
    return Done;
}

Status DulEditMaskManager::AllocateUserMask(DulEditMask*& out, const CString& text, Type type, CString nullText,
                                            int literalFlag, CString literal, CString literalReplacement)
{
    if (type == DulEditMask::General)
        type = GetMaskType(text);
    // A text read before needs no mask of its own when one like it is listed.
    const ParsedMask* parsed = fEditMasks != nullptr ? FindParsed(text, type) : nullptr;
    if (parsed != nullptr && parsed->status != DulEditMask::Done) {
        out = nullptr;
        return InvalidMask;
    }
    if (parsed != nullptr) {
        // The reading is known; with an equal mask listed no new one is built. Otherwise the text
        // is parsed once more below to get a mask to list.
        out = FindInternal(parsed->internal, parsed->type, nullText, literalFlag, literal, literalReplacement);
        if (out != nullptr)
            return Done;
    }
    out = NewMask(type, text, FALSE);
    // Must come before StoreEditMaskObject, which may delete this mask.
    KeepParsed(text, type, *out);
    return StoreEditMaskObject(out, nullText, literalFlag, literal, literalReplacement);
}

Status DulEditMaskManager::AllocateMask(DulEditMask*& out, Type type)
{
    out = nullptr;
    if (type < DulEditMask::Numeric || type > DulEditMask::TimeStamp)
        return WrongType;
    // Looks up the listed mask for an empty text and "NULL"; it is not made when missing, so the
    // answer depends on what the list holds.
    out = FindEditMask(CString(), type, "NULL", 0, CString(), CString());
    return out ? Done : NotFound;
}

static CString MaskText(unsigned id)
{
    CString text;
    KvLoadStringResource(id, text);
    return text;
}

namespace {

// An answer of AllocateMask with what it was asked, kept while the list
// holds the same masks and the settings were not read again: the same
// request then finds the same mask.
struct KeptAllocation {
    // Epoch and size stand for the list's contents: code that removes or swaps a listed mask must
    // also raise g_listEpoch, or an entry may return a mask that is gone.
    unsigned listEpoch = 0;
    // MaskCount is never -1, so an entry not yet filled matches no request.
    int listSize = -1;
    unsigned generation = 0;
    Type type = DulEditMask::General;
    int literalFlag = 0;
    std::string text, nullText, literal, replacement;
    DulEditMask* mask = nullptr;
    Status status = DulEditMaskManager::NotFound;
};

// Every column of a result asks for one of a few masks.
constexpr int kKeptAllocations = 8;

struct KeptAllocations {
    KeptAllocation entries[kKeptAllocations];
    int next = 0;
};

KeptAllocations& Kept()
{
    static KeptAllocations kept;
    return kept;
}

bool Same(const std::string& kept, const CString& text)
{
    return kept.size() == static_cast<size_t>(text.GetLength()) &&
           std::memcmp(kept.data(), static_cast<const char*>(text), kept.size()) == 0;
}

} // namespace

Status DulEditMaskManager::AllocateMask(DulEditMask*& out, const CString& text, Type type, CString nullText,
                                        int literalFlag, CString literal, CString literalReplacement)
{
    // Named masks of no type read string resources; they are looked up each time.
    if (type == DulEditMask::General || !fEditMasks)
        return AllocateUnkept(out, text, type, nullText, literalFlag, literal, literalReplacement);
    const unsigned generation = DulProfileInfo::Generation();
    const int listSize = MaskCount();
    KeptAllocations& kept = Kept();
    for (const KeptAllocation& entry : kept.entries) {
        if (entry.listEpoch == g_listEpoch && entry.listSize == listSize && entry.generation == generation &&
            entry.type == type && entry.literalFlag == literalFlag && Same(entry.text, text) &&
            Same(entry.nullText, nullText) && Same(entry.literal, literal) &&
            Same(entry.replacement, literalReplacement)) {
            out = entry.mask;
            return entry.status;
        }
    }
    const Status status = AllocateUnkept(out, text, type, nullText, literalFlag, literal, literalReplacement);
    KeptAllocation& entry = kept.entries[kept.next];
    kept.next = (kept.next + 1) % kKeptAllocations;
    // List size and generation are read again here: the call may have added a mask, and the size
    // from before it would then not match the next request. Failures are kept as well.
    entry = {g_listEpoch, MaskCount(), DulProfileInfo::Generation(), type, literalFlag, Key(text), Key(nullText),
             Key(literal), Key(literalReplacement), out, status};
    return status;
}

Status DulEditMaskManager::AllocateUnkept(DulEditMask*& out, const CString& text, Type type, CString nullText,
                                          int literalFlag, CString literal, CString literalReplacement)
{
    out = nullptr;
    if (type == DulEditMask::General) {
        if (text.CompareNoCase("General") == 0)
            return AllocateMask(out, DulEditMask::Numeric);
        if (text.CompareNoCase("Currency") == 0)
            return AllocateUserMask(out, MaskText(10011), DulEditMask::General, "NULL", 0, CString(), CString());
        const char* names[] = {"Date", "Time", "TimeStamp"};
        // The names stand in the order of the type values from Date on, so k gives the type.
        for (int k = 0; k < 3; ++k)
            if (text.CompareNoCase(names[k]) == 0)
                return AllocateMask(out, static_cast<Type>(DulEditMask::Date + k));
        type = GetMaskType(text);
        if (type == DulEditMask::General)
            return InvalidMask;
    }
    if (text.IsEmpty() && nullText == "NULL" && !literalFlag && literal.IsEmpty() && literalReplacement.IsEmpty())
        return AllocateMask(out, type);
    Status status = AllocateUserMask(out, text, type, nullText, literalFlag, literal, literalReplacement);
    if (status != Done)
        return status;
    Type made = out->GetType();
    bool dated = made >= DulEditMask::Date && made <= DulEditMask::TimeStamp;
    // Date, time and timestamp count as one family here; any other type must match exactly. On
    // WrongType out still points to the mask.
    bool fits = dated ? type >= DulEditMask::Date && type <= DulEditMask::TimeStamp : made == type;
    return fits ? Done : WrongType;
}

Status DulEditMaskManager::CreateEditMask(DulEditMask*& out, const CString& text, Type type)
{
    if (type == DulEditMask::General)
        type = GetMaskType(text);
    // The caller owns this mask, also when InvalidMask is returned.
    out = NewMask(type, text, FALSE);
    return out->GetStatus() == DulEditMask::Done ? Done : InvalidMask;
}

BOOL DulEditMaskManager::IsUserDefinedMask(const CString& text, Type type)
{
    DulEditMask* mask = FindEditMask(text, type, "NULL", 0, CString(), CString());
    return mask && IsUserDefinedMask(IndexOf(mask));
}

void DulEditMaskManager::RemoveEditMask(const CString& text, Type type, int deleted)
{
    // The mask is only flagged and stays listed, so pointers already handed out remain valid.
    if (DulEditMask* mask = FindEditMask(text, type, "NULL", 0, CString(), CString()))
        mask->SetDeleted(deleted);
}

Status DulEditMaskManager::AllocateMaskFromEditCode(DulEditMask*& out, const CString& editCode, short decimals)
{
    out = nullptr;
    CString text = EditMaskFromEditCode(editCode, decimals);
    if (text.IsEmpty())
        return InvalidMask;
    // General lets GetMaskType find the type: code Y with "/" gives "##0/00/00", which is Numeric
    // by its digits.
    return AllocateUserMask(out, text, DulEditMask::General, "NULL", 0, CString(), CString());
}

Status DulEditMaskManager::AllocateMaskFromEditWord(DulEditMask*& out, const CString& editWord)
{
    out = nullptr;
    CString text = EditMaskFromEditWord(editWord);
    if (text.IsEmpty())
        return InvalidMask;
    // The literals of the edit word are quoted by now, so GetMaskType does not take their letters
    // for picture letters.
    return AllocateUserMask(out, text, DulEditMask::General, "NULL", 0, CString(), CString());
}

// The string-table masks of the fixed ISO-style forms, by option.
static const unsigned kIsoMasks[] = {10023, 10023, 10027, 10028, 10030, 10031};

static bool TypeFits(Type asked, Type type)
{
    if (asked == DulEditMask::General || asked == type)
        return true;
    // Asking for timestamps also lists date and time masks, but not the other way round.
    return asked == DulEditMask::TimeStamp && (type == DulEditMask::Date || type == DulEditMask::Time);
}

Status DulEditMaskManager::EnumerateMask(CString& out, EnumOption option, Type type)
{
    out.Empty();
    if (!fEditMasks)
        return NotFound;
    if (option >= IsoDate && option <= IsoTimeStampDashes) {
        DulEditMask* mask = nullptr;
        // kIsoMasks needs an entry for each option from IsoDate to IsoTimeStampDashes, in that
        // order. The mask is listed if it was not, so this call can make the list longer.
        if (AllocateUserMask(mask, MaskText(kIsoMasks[option - IsoDate]), DulEditMask::General, "NULL", 0,
                             CString(), CString()) != Done)
            return WrongType;
        mask->GetEditMaskForDisplay(out, 1);
        return Done;
    }
    // Any option but First goes on after the last hit; after the end, -1 + 1 starts over at 0.
    fEnumLocation = option == First ? 0 : fEnumLocation + 1;
    for (; fEnumLocation >= 0 && fEnumLocation < MaskCount(); ++fEnumLocation) {
        DulEditMask* mask = MaskAt(fEnumLocation);
        if (!mask)
            return NotFound;
        if (TypeFits(type, mask->GetType())) {
            mask->GetEditMaskForDisplay(out, 1);
            return Done;
        }
    }
    fEnumLocation = -1;
    return EndOfList;
}
