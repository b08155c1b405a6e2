// Writes the settings-file fuzzer's seeds as the settings code writes the
// files: a favourites text of folder lines and favourites of every kind,
// each value text given back by its item (as saving the list does), and
// the user-collection file's text.
#include "KvSeedWriter.h"

#include <KvlFavoriteListItem.h>
#include <KvlSettingsFiles.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One favourite line, its value text as the item gives it back.
std::string Line(const KvlFavoriteListItem& item)
{
    CString valueText;
    item.GetItemSpec(valueText);
    return "-" + std::string(valueText) + "\n";
}

std::string FolderLine(const char* key)
{
    return "*" + std::string(KveJoinValueText({key})) + "\n";
}

std::string Favorites()
{
    const std::string table(KveJoinValueText({"SALES", "KVDEMO", "ORDERS", "Orders\tof the year"}));
    const std::string column(KveJoinValueText({"SALES", "KVDEMO", "ORDERS", "AMOUNT", "DECIMAL"}));
    const std::string library(KveJoinValueText({"SALES", "KVDEMO", "Demonstration library"}));
    std::string text = FolderLine("Favorites");
    text += Line(KvlFavoriteFolderListItem(KveJoinValueText({"FOLDER", "Favorites\\Monthly"}), "Favorites", nullptr));
    text += Line(KvlFavoriteTableListItem(table.c_str(), "Favorites", nullptr));
    text += FolderLine("Favorites\\Monthly");
    text += Line(KvlFavoriteCollectionListItem(library.c_str(), "Favorites\\Monthly", nullptr));
    text += Line(KvlFavoriteColumnListItem(column.c_str(), "Favorites\\Monthly", nullptr));
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    kvseeds::Write(folder, "favorites", Favorites());
    kvseeds::Write(folder, "user_collection", KvlUserCollectionText("KVDEMO"));
    return 0;
}
