// The rig of the lying-host runs: the host stand-in, kvliar in front of it
// with a plan file, and a data source on kvliar. Each session runs in a child
// process with a time limit, so that a hang or a crash is counted, not
// suffered, and each child starts the driver afresh (no connection parked by
// an earlier session, the catalog cache read from its file).
#pragma once

#include "host_process.h"
#include "liar_session.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace liartest {

// A clean error also needs the recovery after it (the connection let go and
// made again) to read the right count.
enum class Outcome { RightData, CleanError, WrongData, ErrorWithoutState, Hang, Crash, NoRecovery };
const char* OutcomeName(Outcome outcome);

struct SessionReport {
    Outcome outcome;
    std::vector<std::string> transcript;
};

class LiarRig {
public:
    // sourceDir: the source tree (for the data-source registration script).
    explicit LiarRig(const std::string& sourceDir, const std::string& stem);
    ~LiarRig();
    // The stand-in and kvliar run, the tables are made and a clean session
    // gave the transcript every session is held to.
    bool ready() const { return ready_; }
    // What kept the rig from being ready, or the clean session's transcript.
    const std::string& problem() const { return problem_; }
    const std::vector<std::string>& expected() const { return expected_; }
    // How many replies the clean session read: the places a lie can go.
    uint32_t replies() const { return replies_; }

    // One session with the fault told at the given reply.
    SessionReport Run(const std::string& fault, uint32_t reply, uint64_t seed);
    // The cancel session (RunCancelSession) with every reply true.
    SessionReport RunCancel();
    // The replies of one step of the clean session: the first and the last
    // (counted as Run counts them); {0, 0} for a step it does not have.
    std::pair<uint32_t, uint32_t> StepReplies(const std::string& step);
    // Any session (`work` with the rig's login) with the fault told at the
    // given reply: its transcript, and whether it ended in time (a hang is
    // no outcome here). `replies` gets how many replies the session read.
    struct RawEnd {
        bool inTime = false;
        std::vector<std::string> lines;
        uint32_t replies = 0;
    };
    RawEnd RunWork(const std::string& fault, uint32_t reply, uint64_t seed,
                   const std::function<std::vector<std::string>(const SessionLogin&)>& work);

private:
    struct ChildEnd {
        bool inTime = false;
        bool exitedCleanly = false;
        std::vector<std::string> lines;
    };
    // Runs `work` in a child process, bounded by the time limit; the lines
    // it returned.
    ChildEnd InChild(const std::function<std::vector<std::string>()>& work);
    void WritePlan(const std::string& fault, uint32_t reply, uint64_t seed);

    std::string folder_;
    std::unique_ptr<kvtest::HostProcess> host_;
    pid_t liar_ = -1;
    std::string planFile_;
    SessionLogin login_;
    std::vector<std::string> expected_;
    uint32_t replies_ = 0;
    uint64_t sessions_ = 0;
    bool ready_ = false;
    std::string problem_ = "the stand-in or kvliar did not start";
    std::chrono::seconds limit_{20};
};

} // namespace liartest
