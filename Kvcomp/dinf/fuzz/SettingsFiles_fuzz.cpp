// The readers of the two settings files on any bytes: the favourites text,
// every favourite kind built from its value texts, and the user collection.
#include <KvlFavoriteListItem.h>
#include <KvlSettingsFiles.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CString valueText;
    for (const KvlFavoriteLine& line : KvlReadFavoritesText(text)) {
        const char* value = line.valueText.c_str();
        const char* folder = line.folder.c_str();
        std::unique_ptr<KvlFavoriteListItem> items[] = {
            std::make_unique<KvlFavoriteFolderListItem>(value, folder, nullptr),
            std::make_unique<KvlFavoriteCollectionListItem>(value, folder, nullptr),
            std::make_unique<KvlFavoriteTableListItem>(value, folder, nullptr),
            std::make_unique<KvlFavoriteColumnListItem>(value, folder, nullptr)};
        for (const auto& item : items) {
            item->GetItemSpec(valueText);
            // What is written is one line whatever was read.
            if (std::string(valueText).find('\n') != std::string::npos)
                __builtin_trap();
        }
    }
    CString name;
    KvlReadUserCollectionText(text, name);
    KveSettingsFileNamePart(text.c_str());
    return 0;
}
