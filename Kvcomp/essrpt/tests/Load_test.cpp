// Binding the client libraries: each case runs in a process of its own, as
// the binding is made once per process.
#include "EssBinding.h"
#include "EssMessages.h"
#include "EssTestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string Failure()
{
    EXPECT_FALSE(ensureEssbase());
    EXPECT_FALSE(EssBinding::IsReady());
    return static_cast<const char*>(EssMessages::TakeText());
}

std::string FirstSentence(const std::string& text) { return text.substr(0, text.find(": ")); }

TEST(EssLoad, EmptyFolder)
{
    EssLoadTexts();
    const EssTestFolder folder("", "", "");
    const std::string text = Failure();
    EXPECT_EQ(FirstSentence(text),
              "The Essbase client library " + folder.Path() + "/bin/essapin.so could not be loaded");
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    // A later call tries again.
    EXPECT_EQ(FirstSentence(Failure()), FirstSentence(text));
}

TEST(EssLoad, LacksOneName)
{
    EssLoadTexts();
    const EssTestFolder folder(KV_OLAP_STANDIN, KV_OLAP_OUTLINE_NOALIAS, "");
    EXPECT_EQ(Failure(), "The Essbase client function EssOtlGetDTSMemberAlias is missing from " + folder.Path() +
                             "/bin/essotln.so.");
}

TEST(EssLoad, InitRefused)
{
    EssLoadTexts();
    const EssTestFolder folder(KV_OLAP_STANDIN, KV_OLAP_OUTLINE, KV_ESSRPT_CUBES_REFUSED);
    EXPECT_EQ(Failure(), "Essbase: The client is not licensed The Essbase client API could not be started (status "
                         "1030019). Check the Essbase client installation and its ARBORPATH folder.");
    // The fault answered one start: the next one binds.
    EXPECT_TRUE(ensureEssbase());
    unloadEssbase();
}

TEST(EssLoad, InitFailed)
{
    EssLoadTexts();
    const EssTestFolder folder(KV_OLAP_STANDIN, KV_OLAP_OUTLINE, KV_ESSRPT_CUBES_FAILED);
    EXPECT_EQ(Failure(), "Essbase: Out of memory The Essbase client API could not be started (status 1051009).");
}

// ARBORPATH unset: only the program's own folder is looked in, not the
// working folder or LD_LIBRARY_PATH, which both hold the libraries here.
TEST(EssLoad, Unset)
{
    EssLoadTexts();
    unsetenv("ARBORPATH");
    ASSERT_TRUE(std::filesystem::exists("essapin.so"));
    ASSERT_NE(std::getenv("LD_LIBRARY_PATH"), nullptr);
    const std::string own = std::filesystem::canonical(KV_BIN_DIR).string();
    EXPECT_EQ(FirstSentence(Failure()), "The Essbase client library " + own + "/essapin.so could not be loaded");
}

} // namespace
