// kvliar_run: the longer run of the lying host. Sessions go through kvliar
// with one lie each, over every fault and a range of seeds, each at a reply
// drawn from the seed; the figures of each outcome are printed at the end,
// and every session that hung, crashed, lost its SQLSTATE, did not recover or
// gave wrong data is listed with its plan and transcript.
//   kvliar_run [--sessions N] [--first-seed N]
//   kvliar_run --fault NAME --reply N --seed N   (one session, shown beside the clean one)
#include "liar_rig.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

using namespace liartest;

int main(int argc, char** argv)
{
    long sessions = 240;
    uint64_t firstSeed = 1;
    std::string oneFault;
    uint32_t oneReply = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        if (name == "--sessions")
            sessions = std::atol(argv[i + 1]);
        else if (name == "--first-seed" || name == "--seed")
            firstSeed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (name == "--fault")
            oneFault = argv[i + 1];
        else if (name == "--reply")
            oneReply = static_cast<uint32_t>(std::atol(argv[i + 1]));
    }
    LiarRig rig(KV_SOURCE_DIR, "/tmp/liar-run");
    if (!rig.ready()) {
        std::fprintf(stderr, "kvliar_run: %s\n", rig.problem().c_str());
        return 1;
    }
    if (!oneFault.empty()) {
        SessionReport report = rig.Run(oneFault, oneReply, firstSeed);
        std::printf("%s\n", OutcomeName(report.outcome));
        for (size_t i = 0; i < std::max(report.transcript.size(), rig.expected().size()); ++i)
            std::printf("  %-60s | %s\n", i < report.transcript.size() ? report.transcript[i].c_str() : "",
                        i < rig.expected().size() ? rig.expected()[i].c_str() : "");
        return 0;
    }
    const char* faults[] = {"flip", "cut", "length", "count", "kind", "request", "repeat",
                            "drop", "reorder", "stall", "delay", "close"};
    std::map<std::string, std::map<std::string, long>> figures;  // fault -> outcome -> sessions
    for (long n = 0; n < sessions; ++n) {
        uint64_t seed = firstSeed + static_cast<uint64_t>(n);
        const char* fault = faults[n % std::size(faults)];
        uint32_t reply = 1 + static_cast<uint32_t>(std::mt19937_64(seed)() % rig.replies());
        SessionReport report = rig.Run(fault, reply, seed);
        ++figures[fault][OutcomeName(report.outcome)];
        ++figures["all"][OutcomeName(report.outcome)];
        // Wrong data from a flipped bit is listed too, to be looked at: it may
        // sit in a value (no checksum tells) or in what frames the values.
        if (report.outcome != Outcome::RightData && report.outcome != Outcome::CleanError) {
            std::printf("%s: %s at reply %u seed %llu\n", OutcomeName(report.outcome), fault, reply,
                        static_cast<unsigned long long>(seed));
            for (const std::string& line : report.transcript)
                std::printf("    %s\n", line.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("%ld sessions, %u replies in a clean session\n", sessions, rig.replies());
    for (const auto& [fault, outcomes] : figures) {
        std::printf("%-8s", fault.c_str());
        for (const auto& [outcome, count] : outcomes)
            std::printf("  %s %ld", outcome.c_str(), count);
        std::printf("\n");
    }
    return 0;
}
