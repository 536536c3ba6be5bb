// The edge follower's walk over a million steps: a tall gray picture with one
// vertical edge, followed from the bottom of the band to its top.
#include <benchmark/benchmark.h>

#include <vector>

#include "workbench/tools/edge_walk.h"

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 1000016;
constexpr std::size_t kSteps = 1000000;

void RunEdgeWalk(benchmark::State& state)
{
    std::vector<int> gray(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::size_t i = 0; i < gray.size(); ++i)
        gray[i] = (i % kWidth) >= kWidth / 2 ? 200 : 0;
    // One untimed walk first, so that the heap is grown before timing.
    std::size_t steps =
        edge_walk::WalkEdge(gray.data(), kWidth, kHeight, kWidth / 2, kHeight - 3).size();
    for (auto _ : state) {
        const std::vector<edge_walk::Pixel> path =
            edge_walk::WalkEdge(gray.data(), kWidth, kHeight, kWidth / 2, kHeight - 3);
        steps = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    if (steps < kSteps)
        state.SkipWithError("the walk stopped before a million steps");
    state.counters["steps"] = static_cast<double>(steps);
}

BENCHMARK(RunEdgeWalk)
    ->Name("interactive/edge walk, 1000000+ steps")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
