// Two editors saving new objects at once: this test program run twice more
// as child processes on the suite's stand-in, each saving its objects once
// both are connected; every object gets an id of its own and all its rows.
#include "CCatalogObject.h"
#include "HostCatalog.h"

#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kSavesEach = 8;
constexpr char kTagVariable[] = "KVRX32_EDITOR_TAG";
constexpr char kFolderVariable[] = "KVRX32_EDITOR_FOLDER";
constexpr char kReadyVariable[] = "KVRX32_EDITOR_READY_FD";

// A lock held past the wait by the other editor: always wait on.
int KeepWaiting(LPCTSTR, UINT, UINT) { return IDYES; }

// One child editor: its "go" comes through its standard input, its
// readiness through a pipe of its own, its output into a file.
class ChildEditor {
public:
  ChildEditor(const std::string& tag, const std::string& folder) : m_output(folder + "/editor-" + tag + ".out") {
    int go[2], ready[2];
    if (pipe2(go, O_CLOEXEC) != 0 || pipe2(ready, O_CLOEXEC) != 0) return;
    // Moved above the child's descriptor 3, which it would stay open as.
    const int readyEnd = fcntl(ready[1], F_DUPFD_CLOEXEC, 10);
    close(ready[1]);
    ready[1] = readyEnd;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, go[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.push_back(*e);
    environment.push_back(std::string(kTagVariable) + "=" + tag);
    environment.push_back(std::string(kFolderVariable) + "=" + folder);
    environment.push_back(std::string(kReadyVariable) + "=3");
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe", filter = "--gtest_filter=ChildEditorRun.DISABLED_SavesItsObjectsWhenTold",
                disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(go[0]);
    close(ready[1]);
    m_go = go[1];
    m_ready = ready[0];
  }
  ~ChildEditor() {
    if (m_go >= 0) close(m_go);
    if (m_ready >= 0) close(m_ready);
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
  }
  // Waits for the child to be connected; false when it ended before.
  bool Ready() {
    char c = 0;
    return m_pid > 0 && read(m_ready, &c, 1) == 1;
  }
  void Go() {
    (void)!write(m_go, "go\n", 3);
    close(m_go);
    m_go = -1;
  }
  // The child's exit status; its output on failure.
  int Finish() {
    int status = -1;
    if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid) m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const { return ReadTextFile(m_output); }

private:
  std::string m_output;
  pid_t m_pid = -1;
  int m_go = -1, m_ready = -1;
};

class HostTwoEditors : public HostCatalog {};

TEST_F(HostTwoEditors, TwoEditorsSavingAtOnceGetIdsOfTheirOwnAndAllRows) {
  ChildEditor first("A", s_folder), second("B", s_folder);
  ASSERT_TRUE(first.Ready()) << first.Output();
  ASSERT_TRUE(second.Ready()) << second.Output();
  first.Go();
  second.Go();
  EXPECT_EQ(first.Finish(), 0) << first.Output();
  EXPECT_EQ(second.Finish(), 0) << second.Output();

  const std::vector<std::string> saved =
      HostRows("SELECT OBJECTID, OBJECTNAME FROM KESTROVA.OBINST WHERE OBJECTNAME LIKE 'Editor %'");
  std::set<std::string> ids, names;
  for (const std::string& row : saved) {
    ids.insert(row.substr(0, row.find('|')));
    names.insert(row.substr(row.find('|') + 1));
  }
  EXPECT_EQ(ids.size(), 2u * kSavesEach);
  EXPECT_EQ(names.size(), 2u * kSavesEach);
  // Each with the four attributes of a new object.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBATR WHERE OBJECTID IN (SELECT OBJECTID FROM KESTROVA.OBINST"
                     " WHERE OBJECTNAME LIKE 'Editor %')"),
            std::vector<std::string>{std::to_string(2 * 4 * kSavesEach)});
}

// The child's part, run only by the test above: connect, say so, wait for
// the go, then save its objects, waiting on whenever the other holds the lock.
class ChildEditorRun : public HostCatalog {
protected:
  static void SetUpTestSuite() {
    const char* folder = std::getenv(kFolderVariable);
    if (folder == nullptr) return;
    // The parent's stand-in, through the data sources this process inherited.
    s_folder = folder;
    s_sqlite = s_folder + "/fixture.db";
  }
  static void TearDownTestSuite() {}
};

TEST_F(ChildEditorRun, DISABLED_SavesItsObjectsWhenTold) {
  const char* tag = std::getenv(kTagVariable);
  if (tag == nullptr) GTEST_SKIP() << "run by the two-editors test only";
  m_log = s_folder + "/editor-" + tag + ".log";
  Connect();
  const KvMessageBoxHandler previous = KvSetMessageBoxHandler(&KeepWaiting);
  ASSERT_EQ(write(std::atoi(std::getenv(kReadyVariable)), "r", 1), 1);
  char go[4] = {};
  ASSERT_GT(read(0, go, sizeof go - 1), 0);
  for (int i = 0; i < kSavesEach; ++i) {
    CCatalogObject object;
    object.m_strName = CString("Editor ") + tag + CString(std::to_string(i).c_str());
    ASSERT_TRUE(SaveObject(object)) << Log();
  }
  KvSetMessageBoxHandler(previous);
}

}  // namespace
