// The default data formats of a model: the records the server holds for its
// default and its columns, and new ones (scale 1.0) for the rest.
#include "KvlPVXControlServer.h"

#include "ModelList.h"
#include "PvapiBinding.h"

#include <cstring>
#include <vector>

namespace {

PVAPI_DATAFORMAT_T NewFormat(const std::string& key, const CString& model)
{
    PVAPI_DATAFORMAT_T record{};
    // The record starts zeroed and at most size - 1 bytes are copied, so key and database stay
    // NUL-terminated even when cut.
    std::memcpy(record.key, key.data(), std::min(key.size(), sizeof record.key - 1));
    std::memcpy(record.database, static_cast<const char*>(model),
                std::min<size_t>(model.GetLength(), sizeof record.database - 1));
    record.scale = 1.0;
    return record;
}

// Compares case-sensitively and at most to the end of each field, so a field filled to its last
// byte is not read past. The result points into loaded and must be copied before that array is
// freed.
const PVAPI_DATAFORMAT_T* Held(const PVAPI_DATAFORMAT_T* loaded, int32_t count, const std::string& key,
                               const CString& model)
{
    for (int32_t i = 0; i < count; ++i)
        if (std::strncmp(loaded[i].database, model, sizeof loaded[i].database) == 0 &&
            std::strncmp(loaded[i].key, key.c_str(), sizeof loaded[i].key) == 0)
            return &loaded[i];
    return nullptr;
}

} // namespace

// records needs room for one more than the columns: slot 0 takes the model's default format and
// column k goes to slot k + 1.
void KvlPVXControlServer::GetFormats(CString& model, CStringArray& columns, PVAPI_DATAFORMAT_T* records)
{
    PVAPI_DATAFORMAT_T* loaded = nullptr;
    int32_t count = 0;
    // A failed load counts as no held records, so every slot gets a new format.
    if (kvpvx::Pvapi().PVAPILoadDatabaseFormats(fInstance, &loaded, &count, 0) != 0)
        count = 0;
    for (int k = -1; k < columns.GetSize(); ++k) {
        std::string key = std::string(kvpvx::kDefaultFormatKey) + '\x1d';
        if (k >= 0)
            kvpvx::FormatKey(columns[k], key);
        const PVAPI_DATAFORMAT_T* held = Held(loaded, count, key, model);
        records[k + 1] = held != nullptr ? *held : NewFormat(key, model);
    }
    // This has to follow the loop, which copies out of the loaded array.
    if (loaded != nullptr)
        kvpvx::Pvapi().PVAPIFree(fInstance, loaded);
}

bool KvlPVXControlServer::SaveFormats(CString& model, PVAPI_DATAFORMAT_T* records, long count)
{
    char name[PVAPI_DATABASE_NAME_SIZE] = {};
    // The zeroed buffer keeps its last byte as the terminator; a longer model name is cut to fit.
    std::memcpy(name, static_cast<const char*>(model), std::min<size_t>(model.GetLength(), sizeof name - 1));
    return kvpvx::Pvapi().PVAPISaveDatabaseFormats(fInstance, name, records, static_cast<int32_t>(count)) == 0;
}

void KvlPVXControlServer::StoreFormats(CString& model, CStringArray& columns)
{
    // Three columns make four records, the first being the default. Held records are sent back as
    // they were loaded, so storing does not reset their formats.
    std::vector<PVAPI_DATAFORMAT_T> records(static_cast<size_t>(columns.GetSize()) + 1);
    GetFormats(model, columns, records.data());
    SaveFormats(model, records.data(), static_cast<long>(records.size()));
}
