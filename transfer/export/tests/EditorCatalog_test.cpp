// The export reads what the transfer editor's own classes save: a set and
// its Essbase build plan written by the editor on the host stand-in, then
// exported by the module called as a host program calls it.
#include "CEssbaseBuildPlan.h"
#include "HostCatalog.h"
#include "KvExport2Tw.h"
#include "host_process.h"

#include <mfc/KvHooks.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Answers each id, unlike LoadHostText in ExportHost.cpp, which refuses an unknown one. An
// unlisted id comes back as its decimal text, so a failure's errorText shows which message the
// export asked for.
BOOL ExportTexts(UINT id, CString& text)
{
    // Values the tag file shows; every other message is its id.
    switch (id) {
    // With the set "Editor Set" this gives "Area Editor Set". The two texts below work together:
    // "Step 1" is put in for %2, which gives "Editor Set / Step 1".
    case 61469: text = "Area %1"; break;
    case 61470: text = "%1 / %2"; break;
    case 61490: text = "Step %1"; break;
    case 61449: text = "%H:%M"; break;
    default: text.Format("%u", id);
    }
    return TRUE;
}

class EditorCatalog : public HostCatalog {
protected:
    // Returns 99 when the module or its entry point cannot be loaded, before any folder is made or
    // the process state is changed.
    unsigned Export(KvlExportSettings& settings)
    {
        void* module = dlopen((kvtest::ProgramFolder() + "KvExport2Tw.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        auto entry = module ? reinterpret_cast<unsigned (*)(void*)>(dlsym(module, "_Z9TW_ExportPv")) : nullptr;
        if (entry == nullptr)
            return 99;
        const std::string top = s_folder + "/export";
        std::filesystem::create_directories(top + "/Bin");
        // skip_existing lets a second export in the same folder go on; without it the copy fails
        // on the first template already there.
        std::filesystem::copy(KV_SOURCE_DIR "/transfer/export/tests/templates", top + "/ISV",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        const auto previous = std::filesystem::current_path();
        // The export takes its working directory from the current one: started in Bin, it writes
        // to the ISV folder beside it, where the test then looks for KVMDIP.TAG.
        std::filesystem::current_path(top + "/Bin");
        KvStringLoader loader = KvSetHostStringLoader(&ExportTexts);
        const unsigned result = entry(&settings);
        // The loader and the current directory belong to the whole process, so both are put back
        // for the tests that run later.
        KvSetHostStringLoader(loader);
        std::filesystem::current_path(previous);
        return result;
    }
};

TEST_F(EditorCatalog, ASetAndItsBuildPlanSavedByTheEditorAreExported)
{
    Connect();
    CCatalogObject set;
    set.m_nType = CCatalogObject::DistributionSet;
    set.m_strName = "Editor Set";
    set.m_strScheduleEntry = CCatalogObject::kNoEntry;
    ASSERT_TRUE(SaveObject(set)) << Log();
    CEssbaseBuildPlan plan("olap1", "olapuser", "OLAPPW1", TRUE, "HOSTUSER", "HOSTPW2");
    // The set's object id ties the plan to the set, so it is read only after SaveObject has
    // succeeded.
    plan.m_nEventId = set.m_nObjectId;
    plan.AddStep(5, "App", "Db", TRUE, 3, "", "");
    plan.AddStep(0, "App", "Db", FALSE, -1, "SRCLIB/SALES", "RULE");
    plan.AddStep(2, "App", "Db2", FALSE, -1, "", "");
    ASSERT_TRUE(plan.SaveBuildPlan(m_connection)) << Log();

    KvlExportSettings settings;
    settings.controlDataSource = "Transfer Control";
    settings.controlUser = "ADMIN";
    settings.controlPassword = "SECRET1";
    ASSERT_EQ(Export(settings), 0u) << settings.errorText;
    std::ifstream file(s_folder + "/export/ISV/KVMDIP.TAG");
    std::stringstream text;
    text << file.rdbuf();
    const std::string tag = text.str();
    // The clear-data step is never read: two steps, keys 1000000 and 2000000.
    for (const char* part :
         {"Name=(Area Editor Set)\n", "Name=(Editor Set / Step 1)\n", "Name=(Editor Set / Step 2)\n",
          "Template=(Varnot: Load data from SQL table with load rules)\nKey=(1000000)\n",
          "Template=(Varnot: Default calc)\nKey=(2000000)\n", "Name=(Varnot Password)\nOrder=(5)\nData=(OLAPPW1)\n",
          "Name=(Source Resource Access Password)\nOrder=(7)\nData=(HOSTPW2)\n",
          "Name=(Varnot Utility Abort Flag)\nOrder=(10)\nData=(1)\n"})
        EXPECT_NE(tag.find(part), std::string::npos) << part << "\n" << tag;
    // Numbers are given to exported steps only: of the three steps added, type 5 is left out, type
    // 0 becomes Step 1 and type 2 becomes Step 2.
    EXPECT_EQ(tag.find("Step 3"), std::string::npos);
}

} // namespace
