// A randomized run of the workbench: a seeded sequence of user actions on the
// real main window under Xvfb, each followed by a comparison with
// DocumentModel (members, status texts, title, windows alive; every so often
// the pixels on screen).
//
// RANDOM_RUN_SEED replays a run (the seed is printed at the start and in every
// failure); RANDOM_RUN_ACTIONS sets its length (default 2000);
// RANDOM_RUN_TRACE=1 prints every action as it is taken.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>

#include "tests/support/gui_test.h"
#include "tests/workbench/random_run.h"

namespace {

unsigned long long NumberFromEnvironment(const char* name, unsigned long long otherwise)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return otherwise;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0') {
        ADD_FAILURE() << name << "=" << text << " is not a number; using " << otherwise;
        return otherwise;
    }
    return value;
}

TEST(RandomUse, SeededRunAgreesWithTheDocumentModel)
{
    const unsigned long long seed =
        NumberFromEnvironment("RANDOM_RUN_SEED", std::random_device{}());
    const int actions = static_cast<int>(NumberFromEnvironment("RANDOM_RUN_ACTIONS", 2000));
    std::printf(
        "random run: seed %llu, %d actions (replay: RANDOM_RUN_SEED=%llu "
        "RANDOM_RUN_ACTIONS=%d)\n",
        seed, actions, seed, actions);
    std::fflush(stdout);

    random_use::RandomRun run(seed);
    const auto start = std::chrono::steady_clock::now();
    const int done = run.Run(actions);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("random run: seed %llu, %d of %d actions in %.1f s (%.2f s per 1000)\n%s", seed,
                done, actions, seconds, done ? seconds * 1000.0 / done : 0.0,
                run.Summary().c_str());
    EXPECT_EQ(done, actions) << "the run stopped at the first disagreement (seed " << seed << ")";
}

}  // namespace
