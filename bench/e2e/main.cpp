// End-to-end latency of the workbench as its user meets it: from the key press or click, sent
// through XTEST to a real workbench on a private Xvfb, to the moment a chosen pixel of the screen
// shows the result. The program is a black box; what each command must show is computed here with
// the same library calls.
//
//   e2e_latency PATH/TO/workbench [--repetitions N] [--size WxH]... [--open-large WxH]... [--keep]
//               [--desktop bare|openbox|composited|all]...
//
// --open-large alone measures only the opening of those very large pictures. Each --desktop is a
// whole run of its own on its own X servers; several are then compared.
#include <unistd.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/e2e/desktop.h"
#include "bench/e2e/large_open.h"
#include "bench/e2e/processes.h"
#include "bench/e2e/report.h"
#include "bench/e2e/size_run.h"
#include "bench/e2e/x_screen.h"
#include "imaging/allocator_tuning.h"

namespace {

using namespace e2e;

const PictureSize kPhotoSize = {4000, 3000};
const PictureSize kLargePhotoSize = {8000, 6000};
const std::vector<PictureSize> kSizes = {{1920, 1080}, kPhotoSize, kLargePhotoSize};

bool Is(PictureSize a, PictureSize b)
{
    return a.width == b.width && a.height == b.height;
}

void PrintUsage()
{
    std::fprintf(stderr,
                 "usage: e2e_latency PATH/TO/workbench [--repetitions N (>= 5)] [--size WxH]... "
                 "[--open-large WxH]... "
                 "[--keep] [--desktop bare|openbox|composited|all]... [--poll-pause-us N]\n");
    std::exit(2);
}

void MeasureSizes(const RunOptions& options, const std::vector<PictureSize>& sizes,
                  Results& results)
{
    XServer server(options.workDir + "/xvfb.log", options.desktop);
    Screen screen(server.Name());
    screen.SetPollPause(std::chrono::microseconds(options.pollPauseUs));
    if (screen.Width() != 1920 || screen.Height() != 1080)
        throw std::runtime_error("the X screen is not 1920 x 1080");
    for (const PictureSize& size : sizes) {
        SizeRun run(screen, server, options, size, results);
        run.Prepare();
        run.Start();
        results.memory.push_back({"Xvfb, " + size.Name() + " picture shown", run.ServerPeakKb()});
        run.Filters();
        run.FirstFilterAfterOpen();
        run.Slider();
        if (Is(size, kPhotoSize)) {
            run.EdgeTracer();
            run.EdgeFollower();
        }
        const bool photo = Is(size, kPhotoSize) || Is(size, kLargePhotoSize);
        if (photo)
            run.OpenPhoto();
        if (size.width > screen.Width() || size.height > screen.Height())
            run.Scrolling();
        run.Finish();
        if (photo)
            run.FehOpen();
    }
    results.memory.push_back({"Xvfb, after the whole run", PeakRssKb(server.Pid())});
}

}  // namespace

int main(int argc, char** argv)
{
    StopOnSignal();
    RunOptions options;
    std::vector<PictureSize> sizes, largeSizes;
    std::vector<DesktopKind> desktops;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repetitions" && i + 1 < argc) {
            options.repetitions = std::atoi(argv[++i]);
        } else if (arg == "--size" && i + 1 < argc) {
            PictureSize size{};
            if (std::sscanf(argv[++i], "%dx%d", &size.width, &size.height) != 2)
                PrintUsage();
            sizes.push_back(size);
        } else if (arg == "--open-large" && i + 1 < argc) {
            PictureSize size{};
            if (std::sscanf(argv[++i], "%dx%d", &size.width, &size.height) != 2 ||
                size.width <= 0 || size.height <= 0)
                PrintUsage();
            largeSizes.push_back(size);
        } else if (arg == "--desktop" && i + 1 < argc) {
            const std::string name = argv[++i];
            std::vector<DesktopKind> named;
            if (name == "all")
                named = {DesktopKind::kBare, DesktopKind::kOpenbox, DesktopKind::kComposited};
            else if (const std::optional<DesktopKind> kind = DesktopNamed(name))
                named = {*kind};
            else
                PrintUsage();
            for (DesktopKind kind : named)
                if (std::find(desktops.begin(), desktops.end(), kind) == desktops.end())
                    desktops.push_back(kind);
        } else if (arg == "--poll-pause-us" && i + 1 < argc) {
            options.pollPauseUs = std::atoi(argv[++i]);
        } else if (arg == "--keep") {
            keep = true;
        } else if (options.program.empty() && arg[0] != '-') {
            options.program = std::filesystem::absolute(arg).string();
        } else {
            PrintUsage();
        }
    }
    if (options.program.empty() || options.repetitions < 5)
        PrintUsage();
    if (access(options.program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no program at %s\n", options.program.c_str());
        return 2;
    }
    if (sizes.empty() && largeSizes.empty())
        sizes = kSizes;
    if (desktops.empty())
        desktops = {DesktopKind::kBare};

    // As the program does at start-up, so that the library's own times are taken the same way.
    TuneAllocatorForImages();
    wxInitializer toolkit;
    wxInitAllImageHandlers();
    char dir[] = "/tmp/e2e-latency-XXXXXX";
    if (mkdtemp(dir) == nullptr)
        return 1;
    options.workDir = dir;

    std::vector<Results> runs;
    int status = 0;
    const auto start = Clock::now();
    for (DesktopKind desktop : desktops) {
        RunOptions run = options;
        run.desktop = desktop;
        // Logs and pictures of each desktop apart, so that a kept run shows which one failed.
        run.workDir = options.workDir + "/" + NameOf(desktop);
        std::filesystem::create_directories(run.workDir);
        runs.push_back(Results{});
        Results& results = runs.back();
        results.desktop = NameOf(desktop);
        std::fprintf(stderr, "desktop: %s\n", results.desktop.c_str());
        try {
            if (!sizes.empty())
                MeasureSizes(run, sizes, results);
            if (!largeSizes.empty())
                MeasureLargeOpens(run, largeSizes, results);
        } catch (const Interrupted&) {
            std::fprintf(stderr, "e2e_latency: interrupted\n");
            status = 128 + InterruptingSignal();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "e2e_latency: %s: %s\n", results.desktop.c_str(), e.what());
            status = 1;
        }
        if (status != 0)
            break;
    }
    for (const Results& results : runs) {
        if (!results.latencies.empty())
            PrintTable(results, options.program);
        if (!results.largeOpens.empty())
            PrintLargeOpens(results, options.program);
    }
    if (runs.size() > 1)
        PrintDesktopComparison(runs);
    if (status != 0)
        std::printf("\nINCOMPLETE: the run stopped early (see above)\n");
    std::printf("\nWhole run: %.0f s\n", MsBetween(start, Clock::now()) / 1000);
    std::fflush(stdout);
    if (keep || status == 1)
        std::fprintf(stderr, "pictures and logs kept in %s\n", dir);
    else
        std::filesystem::remove_all(dir);
    return status;
}
