#include "FileDialogFixture.h"

#include "AnalysisEnvironment.h"
#include "BrowserApp.h"

#include <KvlPVXControlServerMgr.h>
#include <KvlServerManager.h>

#include <filesystem>
#include <fstream>

namespace filedlgtest {

const char kQueryFilter[] = "Query Files (*.dbq)|*.dbq|Report Files (*.rpt)|*.rpt|All Files (*.*)|*.*||";

void FileDialogTest::SetUp()
{
    pvxtest::BrowserApp();
    m_boxes = std::make_unique<Boxes>();
    KvlServerManager::Instance()->RefreshAll();
    KvlPVXControlServer* main = KvlPVXControlServerMgr::Instance()->ServerAt("Main");
    ASSERT_NE(main, nullptr);
    main->Logoff();
    ASSERT_EQ(0, main->Login(pvapitest::kUser, pvapitest::kPassword));
}

void FileDialogTest::TearDown()
{
    KvlPVXControlServerMgr::Instance()->DisconnectAll();
    m_boxes.reset();
}

std::string FileDialogTest::Files()
{
    return pvapitest::Server().Folder() + "/files";
}

void FileDialogTest::WriteFile(const std::string& relative, const std::string& bytes)
{
    const std::filesystem::path place = Files() + relative;
    std::filesystem::create_directories(place.parent_path());
    std::ofstream(place, std::ios::binary) << bytes;
}

} // namespace filedlgtest
