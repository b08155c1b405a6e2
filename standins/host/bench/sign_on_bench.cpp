// A refused sign-on of a user who has no profile, beside one with a wrong
// password for a profile that exists, in one run; the counter
// "x_wrong_password" is the first time divided by the second and should be
// near 1, or names could be told apart by how long their refusal takes.
#include "user_profiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double SignOnSeconds(kvhost::UserProfiles& profiles, const std::string& user)
{
    kvhost::UserProfile profile;
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(profiles.signOn(user, "WRONG", "", 0, profile));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RefusedSignOn(benchmark::State& state)
{
    char pattern[] = "/tmp/kvhost_sign_on_bench_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    kvhost::UserProfiles profiles(folder);
    bool created = false;
    std::string why;
    if (!profiles.open(created, why) || !profiles.save("TESTER", "SECRET", why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    double unknown = 0, wrong = 0;
    for (auto _ : state) {
        double seconds = SignOnSeconds(profiles, "NOBODY");
        unknown += seconds;
        wrong += SignOnSeconds(profiles, "TESTER");
        state.SetIterationTime(seconds);
    }
    state.counters["x_wrong_password"] = wrong > 0 ? unknown / wrong : 0;
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_RefusedSignOn)->UseManualTime();
BENCHMARK_MAIN();
