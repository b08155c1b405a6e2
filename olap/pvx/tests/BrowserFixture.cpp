#include "BrowserFixture.h"

#include "QueryTexts.h"

#include <mfc/KvHooks.h>

#include <filesystem>
#include <fstream>

namespace pvxtest {

std::vector<std::string> Browser::boxes;

void Browser::SetUp()
{
    ASSERT_TRUE(LoadQueryTexts());
    pvapitest::Server();
    boxes.clear();
    // A lambda without captures can still fill boxes because the vector is a static member.
    KvSetMessageBoxHandler([](LPCTSTR text, UINT, UINT) {
        boxes.emplace_back(text);
        return IDOK;
    });
    manager = KvlServerManager::Instance();
    manager->RefreshAll();
    main = KvlPVXControlServerMgr::Instance()->ServerAt("Main");
    // Stops here on null, before SignOn dereferences main.
    ASSERT_NE(nullptr, main);
    SignOn(pvapitest::kUser, pvapitest::kPassword);
}

void Browser::TearDown()
{
    KvlPVXControlServerMgr::Instance()->DisconnectAll();
    KvSetMessageBoxHandler(nullptr);
}

void Browser::SignOn(const char* user, const char* password)
{
    main->Logoff();
    ASSERT_EQ(0, main->Login(user, password));
}

void Browser::WriteFile(const std::string& relative, const std::string& bytes)
{
    const std::filesystem::path place = Files() + relative;
    std::filesystem::create_directories(place.parent_path());
    std::ofstream(place, std::ios::binary) << bytes;
}

bool Browser::OnDisk(const std::string& relative)
{
    return std::filesystem::exists(Files() + relative);
}

std::vector<std::string> Browser::NamesOf(const KvlListItemArray& items)
{
    std::vector<std::string> names;
    for (int i = 0; i < items.GetSize(); ++i)
        names.emplace_back(static_cast<const char*>(items[i]->GetString()));
    return names;
}

std::vector<std::string> Browser::TakeBoxes()
{
    std::vector<std::string> taken;
    // After the swap the next call returns just the messages shown since this one.
    taken.swap(boxes);
    return taken;
}

} // namespace pvxtest
