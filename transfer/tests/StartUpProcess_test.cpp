// The editor program itself started where its analysis services cannot be
// bound: a copy of it in a folder of its own, with no services module or one
// lacking an entry point. It shows the message naming the path it looked at,
// runs its exit steps and ends with status 1, never by a signal.
#include "TransferTestApp.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The program beside its resource libraries, as it is installed.
void CopyProgram(const std::string& folder) {
  const fs::path program(KV_KVRX32);
  fs::copy_file(program, folder + "/KVRX32");
  for (const char* resources : {"KVD32ENU.so", "KVOEMENU.so"})
    if (fs::exists(program.parent_path() / resources))
      fs::copy_file(program.parent_path() / resources, folder + "/" + resources);
}

// Runs the copy offscreen with its own settings, answering every window
// with Cancel; its standard output and wait status. Leaks are not checked
// there, so that the status is the program's own.
std::string RunProgram(const std::string& folder, int& status) {
  const std::string command = "cd '" + folder + "' && ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
                              "QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" + folder +
                              "' XDG_CACHE_HOME='" + folder + "' XDG_STATE_HOME='" + folder +
                              "' exec ./KVRX32 --screenshot '" + folder + "/screen.png' 2>/dev/null";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  status = pclose(pipe);
  return output;
}

TEST(StartUpProcess, TheProgramWithoutUsableServicesNamesThePathAndEndsWithAFailingStatus) {
  const struct {
    const char* name;
    const char* module;
  } cases[] = {{"missing", nullptr}, {"lacking LookupRWFormat", KV_MDLR_STANDIN_LACKING}};
  for (const auto& c : cases) {
    const std::string folder = MakeTestFolder("kvrx32-alone");
    CopyProgram(folder);
    if (c.module != nullptr) fs::copy_file(c.module, folder + "/KVMDLR32.so");
    int status = 0;
    const std::string output = RunProgram(folder, status);
    EXPECT_NE(output.find("Unable to initialize '" + folder + "/KVMDLR32.so'."), std::string::npos)
        << c.name << ": " << output;
    ASSERT_TRUE(WIFEXITED(status)) << c.name << ": ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.name;
    fs::remove_all(folder);
  }
}

}  // namespace
