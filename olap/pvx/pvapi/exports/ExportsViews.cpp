// The exports over saved views: their properties and lists, uniqueness,
// deleting, exporting a view or a group, saving, copying and renaming, and
// the lists of view groups and views. A view's record travels as the
// server's 286 bytes with its object as the next binary item.
#include "ExportCall.h"
#include "FieldText.h"
#include "RecordReaders.h"
#include "ViewRecords.h"
#include "WireBytes.h"

#include <array>

using namespace pvapi;

namespace {

// Builds the key that the GV, VU, DV and EX requests share, in the fixed order user, group, view.
// Each name is read against its own record size, so keep each size paired with its name when
// changing this.
std::vector<std::string> ViewKey(const char* userId, const char* group, const char* view)
{
    return {ReadRecord(userId, PVAPI_USER_ID_SIZE), ReadRecord(group, PVAPI_GROUP_NAME_SIZE),
            ReadRecord(view, PVAPI_VIEW_NAME_SIZE)};
}

// A view record holds a pointer to a second block, its object. HandOut gets this function along
// with the records so that it can reach that pointer.
std::array<void*, 1> ViewObject(const PVAPI_VIEW_T& view)
{
    return {view.object};
}

// The caller's object: its bytes, or false when its length does not fit it.
bool ObjectOf(const void* object, int32_t length, std::string_view& bytes)
{
    // A null object is accepted only with length 0 and then counts as an empty object. Null with
    // length 5, or a negative length, is refused.
    if (length < 0 || (object == nullptr && length > 0))
        return false;
    // The result points into the caller's memory and copies nothing, so the caller's object must
    // stay valid until the request has been made.
    bytes = std::string_view(static_cast<const char*>(object), object != nullptr ? static_cast<size_t>(length) : 0);
    return true;
}

// "CV" with kind "1" (copy) or "2" (rename): both records, each followed by its object.
int32_t TwoViews(PVAPI_HANDLE handle, const char* kind, const PVAPI_VIEW_T& first, const PVAPI_VIEW_T& second)
{
    ExportCall call(handle);
    // The refusal code is passed on unchanged. It comes before the object checks, so a refused
    // handle is reported even when an object is bad too.
    if (const int refused = call.Refused())
        return refused;
    std::string_view firstObject, secondObject;
    // Both objects are checked before anything is requested, so a bad second object does not leave
    // the first view already sent.
    if (!ObjectOf(first.object, first.objectLength, firstObject) ||
        !ObjectOf(second.object, second.objectLength, secondObject))
        return PVAPI_SEND_FAILED;
    const std::string firstRecord = ViewWireBytes(first), secondRecord = ViewWireBytes(second);
    // The order of the four items matters: each record comes directly before its own object, and
    // the first view before the second.
    return call.Request("CV", {kind}, kSTX, true, 0, {firstRecord, firstObject, secondRecord, secondObject}, true);
}

// Shared by the view and group exports, which differ only in the key. Both outputs are optional,
// and on failure neither is written.
int32_t Export(PVAPI_HANDLE handle, const std::vector<std::string>& key, void** data, int32_t* length)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    // The closing 1 is the number of fields wanted in the reply, which is what lets the code below
    // take field 0 without a size check.
    const int result = call.Request("EX", key, '_', false, 1);
    if (result != PVAPI_OK)
        return result;
    const ReplyField& item = call->Fields()[0];
    // The caller gets the field's block itself, not a copy made here.
    if (data != nullptr)
        *data = item.block;
    if (length != nullptr)
        *length = static_cast<int32_t>(item.bytes.size());
    return PVAPI_OK;
}

// The fields "92" and "93" share after their small values.
std::vector<std::string> ListFields(std::vector<std::string> fields, const char* userId, const char* group,
                                    const char* secondUserId, const char* database, const char* text, int32_t value)
{
    // Only the first byte of the text is used, and it goes out as a decimal number: "A4" gives
    // "65", while null or an empty text gives "0". The unsigned cast keeps bytes above 127
    // positive, so 0xE9 gives "233" and not "-23".
    const unsigned char first = text != nullptr ? static_cast<unsigned char>(text[0]) : 0;
    // Appends six fields in wire order behind the caller's own, so "92" sends 5 + 6 = 11 fields
    // and "93" sends 4 + 6 = 10.
    for (std::string field : {ReadRecord(userId, PVAPI_USER_ID_SIZE), ReadRecord(group, PVAPI_GROUP_NAME_SIZE),
                              ReadRecord(secondUserId, PVAPI_USER_ID_SIZE),
                              ReadRecord(database, PVAPI_DATABASE_NAME_SIZE), std::to_string(first),
                              std::to_string(value)})
        fields.push_back(std::move(field));
    return fields;
}

} // namespace

extern "C" {

int32_t PVAPIGetViewProperties(PVAPI_HANDLE handle, const char* userId, const char* group, const char* view,
                               PVAPI_VIEW_T** record)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    int result = call.Request("GV", ViewKey(userId, group, view), '?', true, 16);
    // HandOut works on a vector of records, so the single view is read into a vector of one
    // element.
    std::vector<PVAPI_VIEW_T> read(1);
    if (result == PVAPI_OK)
        result = ReadView(call->Fields(), read[0]);
    // Nothing is handed out when the caller gave no place for the pointer, since no one could then
    // free the block. On failure *record keeps its old value.
    if (result == PVAPI_OK && record != nullptr)
        *record = call.HandOut(read, ViewObject);
    return result;
}

int32_t PVAPIGetViewList(PVAPI_HANDLE handle, PVAPI_VIEWFILTER_T filter, PVAPI_VIEW_T** records, int32_t* count)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    // The list can have any length, so -1 stands where other requests give a field count, and
    // ReadViewList judges the fields instead.
    int result = call.Request("VL", SlotFields(&filter, ViewFilterSlots()), '?', false, -1);
    std::vector<PVAPI_VIEW_T> read;
    if (result == PVAPI_OK)
        result = ReadViewList(call->Fields(), read);
    if (result != PVAPI_OK)
        return result;
    // An empty list is a success: the caller gets a null pointer and count 0, with no block to
    // free.
    if (records != nullptr)
        *records = read.empty() ? nullptr : call.HandOut(read, ViewObject);
    if (count != nullptr)
        *count = static_cast<int32_t>(read.size());
    return PVAPI_OK;
}

int32_t PVAPIViewUnique(PVAPI_HANDLE handle, const char* userId, const char* group, const char* view, uint8_t* flag)
{
    return FlagRequest(handle, "VU", ViewKey(userId, group, view), true, flag);
}

int32_t PVAPIDeleteView(PVAPI_HANDLE handle, const char* userId, const char* group, const char* view)
{
    return ResultRequest(handle, "DV", ViewKey(userId, group, view), true);
}

int32_t PVAPIExportView(PVAPI_HANDLE handle, const char* userId, const char* group, const char* view, void** data,
                        int32_t* length)
{
    return Export(handle, ViewKey(userId, group, view), data, length);
}

int32_t PVAPIExportGroup(PVAPI_HANDLE handle, const char* userId, const char* group, void** data, int32_t* length)
{
    // Sends the same "EX" request as PVAPIExportView, with the view name fixed here instead of
    // taken from the caller.
    return Export(handle, ViewKey(userId, group, ""), data, length);
}

int32_t PVAPISaveView(PVAPI_HANDLE handle, PVAPI_VIEW_T view, uint8_t flag)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    std::string_view object;
    // The record arrives by value, but its object pointer still leads to the caller's memory, so
    // pointer and length are checked before use.
    if (!ObjectOf(view.object, view.objectLength, object))
        return PVAPI_SEND_FAILED;
    const std::string record = ViewWireBytes(view);
    // The flag travels as decimal text, so 1 becomes "1" and 255 becomes "255". The record must
    // come before its object.
    return call.Request("SY", {std::to_string(flag)}, kSTX, true, 0, {record, object}, true);
}

int32_t PVAPICopyView(PVAPI_HANDLE handle, PVAPI_VIEW_T source, PVAPI_VIEW_T target)
{
    // The order carries the meaning: the source goes first and the target second, as the old view
    // goes before the new one in a rename.
    return TwoViews(handle, "1", source, target);
}

int32_t PVAPIRenameView(PVAPI_HANDLE handle, PVAPI_VIEW_T oldView, PVAPI_VIEW_T newView)
{
    return TwoViews(handle, "2", oldView, newView);
}

int32_t PVAPIListViewGroups(PVAPI_HANDLE handle, uint8_t value1, uint8_t value2, uint8_t value3, uint8_t value4,
                            uint8_t value5, const char* userId, const char* group, const char* secondUserId,
                            const char* database, const char* text, int32_t value, PVAPI_ITEM_T** records,
                            int32_t* count)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    std::vector<std::string> values;
    // These five numbers must stay ahead of the shared fields and in parameter order, because the
    // request carries them by position only.
    for (uint8_t v : {value1, value2, value3, value4, value5})
        values.push_back(std::to_string(v));
    int result = call.Request("92", ListFields(values, userId, group, secondUserId, database, text, value), '?',
                              true, -1);
    std::vector<PVAPI_ITEM_T> items;
    if (result == PVAPI_OK)
        result = ReadViewItems(call->Fields(), items);
    if (result != PVAPI_OK)
        return result;
    // Each item has one inner pointer, its data, which the lambda names for HandOut as ViewObject
    // does for views.
    if (records != nullptr)
        *records = call.HandOut(items, [](const PVAPI_ITEM_T& item) { return std::array<void*, 1>{item.data}; });
    if (count != nullptr)
        *count = static_cast<int32_t>(items.size());
    return PVAPI_OK;
}

int32_t PVAPIListViews(PVAPI_HANDLE handle, uint8_t value1, uint8_t value2, uint8_t value3, int16_t value4,
                       const char* userId, const char* group, const char* secondUserId, const char* database,
                       const char* text, int32_t value, void** data, int32_t* length)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    // The fourth value is a signed 16-bit number, so it can go out with a minus sign, as "-1".
    const std::vector<std::string> values{std::to_string(value1), std::to_string(value2), std::to_string(value3),
                                          std::to_string(value4)};
    int result = call.Request("93", ListFields(values, userId, group, secondUserId, database, text, value), '?',
                              true, 2);
    long long views = 0;
    const ReplyFields& fields = call->Fields();
    // The reply must be a number as text followed by a binary item. The result is tested first, so
    // the fields are touched only after a successful request for two of them. A first field of "x"
    // ends in PVAPI_FIELD_COUNT.
    if (result == PVAPI_OK && (fields[0].binary || !ReadInteger(fields[0].text, views) || !fields[1].binary))
        result = PVAPI_FIELD_COUNT;
    if (result != PVAPI_OK)
        return result;
    // The count decides, not the block: with a count of 0 or less the caller gets null and length
    // 0, even if the binary item holds bytes.
    if (data != nullptr)
        *data = views > 0 ? fields[1].block : nullptr;
    if (length != nullptr)
        *length = views > 0 ? static_cast<int32_t>(fields[1].bytes.size()) : 0;
    return PVAPI_OK;
}

} // extern "C"
