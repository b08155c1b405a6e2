// kvanalysis as a child of a test program: started once on port 0 with a
// fresh copy of the fixture folder, its requests recorded, each new
// connection's plan set by the test; ended (folder removed) with the program.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pvapitest {

// One recorded request frame: as sent, and with its scrambled parts in clear.
struct Frame {
    std::string raw;
    std::string plain;
};

class AnalysisServer {
public:
    // Users and grants as the command line's options; the fixture folder is
    // copied from the build tree.
    explicit AnalysisServer(const std::vector<std::string>& args);
    ~AnalysisServer();
    AnalysisServer(const AnalysisServer&) = delete;
    AnalysisServer& operator=(const AnalysisServer&) = delete;

    uint16_t Port() const { return port_; }
    const std::string& Folder() const { return folder_; }
    // The options of every later connection ("--fault stall --reply 4");
    // empty: the command line's.
    void SetPlan(const std::string& options) const;
    std::vector<Frame> Frames() const;

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::string folder_;
};

// The folder of the running test program (the build's bin folder).
std::string ProgramFolder();

} // namespace pvapitest
