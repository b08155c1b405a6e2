/*
 * Converts the general and security fields to and from the metadata XML, and prepares the choices
 * their pages offer. Loading and saving start from the document's metadata element through Prop
 * and do nothing when it is missing. The FillLists methods read the root metadata instead, for
 * default language, known keywords and groups. MergeFolderPermission builds a folder document that
 * also holds the root's groups, the form SecurityFields::FillLists reads for a folder. Expiry
 * dates are kept as local midnight in seconds, with 0 for no usable date.
 */
#include "MetadataFields.h"

#include <IDOMElement.h>
#include <PVAPIKeys.h>

#include <climits>
#include <cstdlib>
#include <ctime>

namespace filedlg {

namespace {

// Joins the text nodes directly under the element; text inside child elements is left out, and a
// null element gives an empty string.
CString TextOf(IDOMElement* element)
{
    CString text;
    for (IDOMNode* node = element != nullptr ? element->GetFirstChild() : nullptr; node != nullptr;
         node = node->GetNextSibling())
        if (node->GetNodeType() == IDOMNode::TEXT_NODE)
            text += node->GetNodeValue();
    return text;
}

// Null when the document has no metadata container; callers check for that before reading or
// adding anything.
IDOMElement* Prop(KvlMetaDataXml& doc)
{
    IDOMElement* prop = nullptr;
    return doc.FindContainer(prop, KvlMetaDataXml::kMetadata, nullptr) ? prop : nullptr;
}


// A null parent gives null, so lookups can be chained, as in Child(doc, Prop(doc), ...), with one
// check at the end.
IDOMElement* Child(KvlMetaDataXml& doc, IDOMElement* parent, const char* name)
{
    IDOMElement* found = nullptr;
    return parent != nullptr && doc.FindContainer(found, name, parent) ? found : nullptr;
}

// The texts of a collection's objects, in order.
std::vector<CString> Objects(KvlMetaDataXml& doc, IDOMElement* parent, const char* collection)
{
    std::vector<CString> texts;
    IDOMElement* holder = Child(doc, parent, collection);
    // Nodes that are not elements, such as the white space between the objects, are skipped.
    for (IDOMNode* node = holder != nullptr ? holder->GetFirstChild() : nullptr; node != nullptr;
         node = node->GetNextSibling())
        if (node->GetNodeType() == IDOMNode::ELEMENT_NODE)
            texts.push_back(TextOf(static_cast<IDOMElement*>(node)));
    return texts;
}

// XML parsing turns line ends into a bare LF, while the abstract field holds CR LF. A CR is put
// before every LF without looking at what precedes it, so the input must not hold CR LF already.
CString WithCrLf(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '\n')
            out += '\r';
        out += text[i];
    }
    return out;
}

long Clamp(long value, long low, long high)
{
    return value < low ? low : value > high ? high : value;
}

void LoadExpiry(KvlMetaDataXml& doc, IDOMElement* prop, GeneralFields& f)
{
    // Both values are reset first, so each early return below leaves a complete state: never
    // expires, no date.
    f.expiryKind = kExpiresNever;
    f.expiryTime = 0;
    // A date element takes precedence: once it is found the expiration element is not read, and a
    // date without a day means never.
    if (IDOMElement* date = Child(doc, prop, PVAPIKeys::SMUG_EXPDATE_ELEM)) {
        const CString day = date->GetAttribute(PVAPIKeys::SMUG_EXPIRATION_DAY_ATTR);
        if (day.IsEmpty())
            return;
        f.expiryKind = kExpiresOnDate;
        // The month is stored counting from 0 and LocalMidnight counts from 1, hence the + 1: day
        // 5, month 0, year 2030 is 5 January 2030. Text that is not a number reads as 0 and is
        // left to LocalMidnight to normalise.
        f.expiryTime = LocalMidnight(std::strtol(date->GetAttribute(PVAPIKeys::SMUG_EXPIRATION_YEAR_ATTR), nullptr, 10),
                                     std::strtol(date->GetAttribute(PVAPIKeys::SMUG_EXPIRATION_MONTH_ATTR), nullptr, 10) + 1,
                                     std::strtol(day, nullptr, 10));
        return;
    }
    IDOMElement* expiration = Child(doc, prop, PVAPIKeys::SMUG_EXPIRATION_ELEM);
    if (expiration == nullptr)
        return;
    const CString time = expiration->GetAttribute(PVAPIKeys::SMUG_TIME_ATTR);
    if (time.CompareNoCase(PVAPIKeys::SMUG_NEVER_VAL) == 0)
        return;
    // Any time value other than never is a period, with its count as the element's text. A unit
    // that is neither days nor years is taken as months.
    f.expiryKind = kExpiresAfterPeriod;
    f.periodCount = TextOf(expiration);
    f.periodUnit = time == PVAPIKeys::SMUG_DAYS_ATTR ? kUnitDays : time == PVAPIKeys::SMUG_YEARS_ATTR ? kUnitYears
                                                                                                     : kUnitMonths;
}

void SaveExpiry(KvlMetaDataXml& doc, IDOMElement* prop, const GeneralFields& f)
{
    if (f.expiryKind == kExpiresOnDate) {
        // The stored seconds are split in local time, the reverse of LocalMidnight, so the day
        // comes back unchanged in the same time zone. tm_mon is written as it is, counting from 0,
        // which is what LoadExpiry expects.
        const time_t at = static_cast<time_t>(f.expiryTime);
        tm local{};
        localtime_r(&at, &local);
        IDOMElement* date = doc.AddMetadata(prop, PVAPIKeys::SMUG_EXPDATE_ELEM, "", "");
        date->SetAttribute(PVAPIKeys::SMUG_EXPIRATION_DAY_ATTR, CString(std::to_string(local.tm_mday).c_str()));
        date->SetAttribute(PVAPIKeys::SMUG_EXPIRATION_MONTH_ATTR, CString(std::to_string(local.tm_mon).c_str()));
        date->SetAttribute(PVAPIKeys::SMUG_EXPIRATION_YEAR_ATTR, CString(std::to_string(local.tm_year + 1900).c_str()));
        return;
    }
    // Any kind other than a date or a period is written as never, with an empty count.
    const bool period = f.expiryKind == kExpiresAfterPeriod;
    IDOMElement* expiration =
        doc.AddMetadata(prop, PVAPIKeys::SMUG_EXPIRATION_ELEM, period ? f.periodCount : CString(), period ? "int" : "");
    const char* time = !period                       ? PVAPIKeys::SMUG_NEVER_VAL
                       : f.periodUnit == kUnitDays   ? PVAPIKeys::SMUG_DAYS_ATTR
                       : f.periodUnit == kUnitYears  ? PVAPIKeys::SMUG_YEARS_ATTR
                                                     : PVAPIKeys::SMUG_MONTHS_ATTR;
    expiration->SetAttribute(PVAPIKeys::SMUG_TIME_ATTR, time);
}

// The groups of a permission's read or write collection; type its "type".
std::vector<CString> Groups(KvlMetaDataXml& doc, IDOMElement* permission, const char* which, CString* type)
{
    // When the collection is missing, type is left as it was; SecurityFields::LoadFromXml checks
    // for the collection first and so does not use a stale one.
    IDOMElement* element = Child(doc, permission, which);
    if (element == nullptr)
        return {};
    if (type != nullptr)
        *type = element->GetAttribute(PVAPIKeys::SMUG_TYPE_ATTR);
    return Objects(doc, permission, which);
}

// Writes one side of a permission. A null groups pointer writes the type alone, which is how
// choices other than custom are saved.
void SaveGroups(KvlMetaDataXml& doc, IDOMElement* permission, const char* which, const char* type,
                const std::vector<CString>* groups)
{
    IDOMElement* element = nullptr;
    doc.AddContainer(permission, element, which);
    for (size_t i = 0; groups != nullptr && i < groups->size(); ++i)
        doc.AddMetadata(element, PVAPIKeys::SMUG_GROUP_ELEM, (*groups)[i], "");
    element->SetAttribute(PVAPIKeys::SMUG_TYPE_ATTR, type);
}

} // namespace

// Seconds of local midnight for a date with its month counted from 1, or 0 when the result does
// not fit. Days past the end of a month carry over: 30 February 2023 becomes 2 March 2023.
unsigned LocalMidnight(long year, long month, long day)
{
    // A date no calendar holds is normalised by the system; numbers past any
    // calendar's are held to one, so that no conversion overflows.
    tm local{};
    local.tm_year = static_cast<int>(Clamp(year, 0, 9999) - 1900);
    local.tm_mon = static_cast<int>(Clamp(month, -100000, 100000) - 1);
    local.tm_mday = static_cast<int>(Clamp(day, -1000000, 1000000));
    // Lets mktime decide whether daylight saving applies on that date; a fixed 0 would put
    // midnight an hour off for dates in summer time.
    local.tm_isdst = -1;
    const time_t made = std::mktime(&local);
    // Negative results cover both dates before 1970 and the -1 of a failed conversion. The upper
    // bound is reached in 2106, where 32 unsigned bits of seconds end.
    return made < 0 || made > static_cast<time_t>(UINT_MAX) ? 0u : static_cast<unsigned>(made);
}

void GeneralFields::LoadFromXml(KvlMetaDataXml& doc)
{
    IDOMElement* prop = Prop(doc);
    // Without metadata the fields keep their present values.
    if (prop == nullptr)
        return;
    title = doc.GetMetadata(prop, PVAPIKeys::SMUG_TITLE_ELEM);
    author = doc.GetMetadata(prop, PVAPIKeys::SMUG_AUTHOR_ELEM);
    language = doc.GetMetadata(prop, PVAPIKeys::SMUG_LANG_ELEM);
    abstract = WithCrLf(doc.GetMetadata(prop, PVAPIKeys::SMUG_ABSTRACT_ELEM));
    // The keywords are appended one by one, so the old text has to go first or a second load would
    // double them. Keywords a and b become "a;b;", the form SaveToXml splits again.
    keywords.Empty();
    for (const CString& keyword : Objects(doc, prop, PVAPIKeys::SMUG_KEYWORD_LIST_ELEM))
        keywords += keyword + ";";
    LoadExpiry(doc, prop, *this);
}

void GeneralFields::SaveToXml(KvlMetaDataXml& doc) const
{
    IDOMElement* prop = Prop(doc);
    if (prop == nullptr)
        return;
    doc.AddMetadata(prop, PVAPIKeys::SMUG_TITLE_ELEM, title, "");
    doc.AddMetadata(prop, PVAPIKeys::SMUG_AUTHOR_ELEM, author, "");
    doc.AddMetadata(prop, PVAPIKeys::SMUG_LANG_ELEM, language, "");
    IDOMElement* list = nullptr;
    doc.AddContainer(prop, list, PVAPIKeys::SMUG_KEYWORD_LIST_ELEM);
    // Two ';' in a row end the list there.
    CString left = keywords;
    // For "a;b;" the loop writes a and b and leaves nothing. For "a;;b" it writes a, then finds
    // the next ';' at position 0 and stops.
    for (int cut = left.Find(';'); cut > 0; cut = left.Find(';')) {
        doc.AddMetadata(list, PVAPIKeys::SMUG_KEYWORD_ELEM, left.Left(cut), "");
        left = left.Mid(cut + 1);
    }
    // Writes a last keyword without a closing ';', such as b in "a;b". A rest that still holds a
    // ';' comes from the stop at an empty entry and is not written.
    if (!left.IsEmpty() && left.Find(';') < 0)
        doc.AddMetadata(list, PVAPIKeys::SMUG_KEYWORD_ELEM, left, "");
    doc.AddMetadata(prop, PVAPIKeys::SMUG_ABSTRACT_ELEM, abstract, "");
    SaveExpiry(doc, prop, *this);
}

// Adds to systemKeywords without clearing it, so the caller passes an empty vector.
void GeneralFields::FillLists(KvlMetaDataXml& root, std::vector<CString>& systemKeywords)
{
    IDOMElement* prop = root.HasMetadata() ? Prop(root) : nullptr;
    if (prop == nullptr)
        return;
    // The server's default language fills an empty field only; one that was loaded or typed is
    // kept.
    if (language.IsEmpty())
        language = root.GetMetadata(prop, PVAPIKeys::SMUG_DEFLANG_ELEM);
    for (const CString& keyword : Objects(root, prop, PVAPIKeys::SMUG_ALLKEYWORDS_ELEM))
        systemKeywords.push_back(keyword);
}

void SecurityFields::LoadFromXml(KvlMetaDataXml& doc)
{
    IDOMElement* permission = Child(doc, Prop(doc), PVAPIKeys::PERMISSION);
    if (permission == nullptr)
        return;
    CString type;
    // Each side is read by itself, and a missing one keeps its present choice and groups. An
    // unrecognised type counts as everyone for reading and as the publisher for changing.
    if (Child(doc, permission, PVAPIKeys::SECURITY_READ) != nullptr) {
        std::vector<CString> groups = Groups(doc, permission, PVAPIKeys::SECURITY_READ, &type);
        readChoice = type == PVAPIKeys::SMUG_CUSTOM_VAL ? kReadCustom : type == PVAPIKeys::SMUG_PARENT_VAL ? kReadParent
                                                                                                           : kReadEveryone;
        // Groups are taken over only for a custom choice; otherwise the earlier ones stay in the
        // field.
        if (readChoice == kReadCustom)
            readGroups = groups;
    }
    if (Child(doc, permission, PVAPIKeys::SECURITY_WRITE) != nullptr) {
        std::vector<CString> groups = Groups(doc, permission, PVAPIKeys::SECURITY_WRITE, &type);
        writeChoice = type == PVAPIKeys::SMUG_CUSTOM_VAL   ? kWriteCustom
                      : type == PVAPIKeys::SMUG_PARENT_VAL ? kWriteParent
                                                           : kWritePublisher;
        if (writeChoice == kWriteCustom)
            writeGroups = groups;
    }
}

void SecurityFields::SaveToXml(KvlMetaDataXml& doc) const
{
    IDOMElement* prop = Prop(doc);
    if (prop == nullptr)
        return;
    IDOMElement* permission = nullptr;
    doc.AddContainer(prop, permission, PVAPIKeys::PERMISSION);
    // Both arrays are indexed by the choice, so their order must match the radios of the security
    // page and the choice constants.
    const char* const readTypes[] = {PVAPIKeys::SMUG_EVERYONE_VAL, PVAPIKeys::SMUG_PARENT_VAL, PVAPIKeys::SMUG_CUSTOM_VAL};
    const char* const writeTypes[] = {PVAPIKeys::SMUG_PUBLISHER_VAL, PVAPIKeys::SMUG_PARENT_VAL,
                                      PVAPIKeys::SMUG_CUSTOM_VAL};
    // A choice outside 0 to 2, such as the -1 of a radio group with nothing checked, is saved as
    // the first type.
    const int read = readChoice >= 0 && readChoice <= 2 ? readChoice : 0;
    const int write = writeChoice >= 0 && writeChoice <= 2 ? writeChoice : 0;
    SaveGroups(doc, permission, PVAPIKeys::SECURITY_READ, readTypes[read], read == kReadCustom ? &readGroups : nullptr);
    SaveGroups(doc, permission, PVAPIKeys::SECURITY_WRITE, writeTypes[write],
               write == kWriteCustom ? &writeGroups : nullptr);
}

void SecurityFields::FillLists(KvlMetaDataXml& root, bool folder, std::vector<CString>& readList,
                               std::vector<CString>& writeList)
{
    readList.clear();
    writeList.clear();
    IDOMElement* prop = root.HasMetadata() ? Prop(root) : nullptr;
    if (prop == nullptr)
        return;
    const std::vector<CString> all = Objects(root, prop, PVAPIKeys::SMUG_ALLGROUP_ELEM);
    // A file may be given any group the server knows, and its own stored groups are not touched.
    if (!folder) {
        readList = writeList = all;
        return;
    }
    const CString world = root.GetMetadata(prop, PVAPIKeys::SMUG_WORLD_GROUP);
    IDOMElement* permission = Child(root, prop, PVAPIKeys::PERMISSION);
    if (permission == nullptr)
        return;
    // The struct holds references, so assigning through it changes the caller's lists and this
    // object's groups.
    const struct {
        const char* which;
        std::vector<CString>& list;
        std::vector<CString>& groups;
    } sides[] = {{PVAPIKeys::SECURITY_READ, readList, readGroups}, {PVAPIKeys::SECURITY_WRITE, writeList, writeGroups}};
    for (const auto& side : sides) {
        if (Child(root, permission, side.which) == nullptr)
            continue;
        // A folder's side offers only the groups it already grants, and those also become the
        // stored selection.
        side.groups = Groups(root, permission, side.which, nullptr);
        side.list = side.groups;
        bool worldGranted = false;
        for (const CString& group : side.groups)
            worldGranted = worldGranted || group == world;
        // When the world group is among the granted ones, every group is offered. With grants of A
        // and the world group, the list shows all groups while the stored selection stays at those
        // two.
        if (worldGranted)
            side.list = all;
    }
}

// Returns the folder's document with the root's world group and group list added. A folder text
// that does not parse or has no metadata gives the root text instead, and without a root the
// folder text comes back unchanged.
CString MergeFolderPermission(const CString& folderText, bool rootFound, const CString& rootText)
{
    KvlMetaDataXml folder;
    if (!folder.ParseXml(folderText) || Prop(folder) == nullptr)
        return rootText;
    if (!rootFound)
        return folderText;
    KvlMetaDataXml root;
    IDOMElement* rootProp = root.ParseXml(rootText) ? Prop(root) : nullptr;
    // A root that cannot be used adds nothing, and the folder's document is returned as the parser
    // writes it out.
    if (rootProp == nullptr)
        return folder.GetDocumentXml();
    IDOMElement* prop = Prop(folder);
    if (IDOMElement* world = Child(root, rootProp, PVAPIKeys::SMUG_WORLD_GROUP))
        folder.AddMetadata(prop, PVAPIKeys::SMUG_WORLD_GROUP, TextOf(world), "");
    // Checked first so that a folder gets no empty group list when the root has none. The groups
    // are copied as texts, since the two documents are separate.
    if (Child(root, rootProp, PVAPIKeys::SMUG_ALLGROUP_ELEM) != nullptr) {
        IDOMElement* groups = nullptr;
        folder.AddContainer(prop, groups, PVAPIKeys::SMUG_ALLGROUP_ELEM);
        for (const CString& group : Objects(root, rootProp, PVAPIKeys::SMUG_ALLGROUP_ELEM))
            folder.AddMetadata(groups, PVAPIKeys::SMUG_GROUP_ELEM, group, "");
    }
    return folder.GetDocumentXml();
}

} // namespace filedlg
