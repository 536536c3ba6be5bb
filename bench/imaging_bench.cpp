// Times every library call as the programs make it (a wxImage in, a new
// wxImage out) on random RGB pictures, next to OpenCV's single-thread
// equivalent pipeline: RGB -> gray, the filter, gray -> RGB into a new buffer.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/bench_pictures.h"
#include "bench/ratio_table.h"
#include "imaging/allocator_tuning.h"
#include "imaging/image_processor.h"
#include "imaging/kernels.h"

namespace {

using bench::Size;
using kernels::u8;

std::size_t RgbBytes(Size s)
{
    return 3 * static_cast<std::size_t>(s.width) * s.height;
}

// ---- The library, as the programs call it.

struct Operation {
    const char* name;
    double maxRatio;  // ours / OpenCV
    wxImage* (*library)(wxImage* p, wxImage* q);
    // The same call forced onto one kernel path.
    void (*onPath)(const kernels::Path& path, const u8* p, const u8* q, u8* out, Size s);
    // OpenCV's equivalent on the gray picture(s); `b` is empty unless two are needed.
    void (*opencv)(const cv::Mat& a, const cv::Mat& b, cv::Mat& out);
    bool twoInputs;
};

void SobelOpenCv(const cv::Mat& a, const cv::Mat&, cv::Mat& out)
{
    cv::Mat gx, gy, ax, ay;
    cv::Sobel(a, gx, CV_16S, 1, 0, 3);
    cv::Sobel(a, gy, CV_16S, 0, 1, 3);
    cv::convertScaleAbs(gx, ax);
    cv::convertScaleAbs(gy, ay);
    cv::add(ax, ay, out);
}

void EnhanceOpenCv(const cv::Mat& a, const cv::Mat&, cv::Mat& out)
{
    static const cv::Mat kernel = (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 5, -1, 0, -1, 0);
    cv::Mat signedResult;
    cv::filter2D(a, signedResult, CV_16S, kernel);
    cv::convertScaleAbs(signedResult, out);
}

void FilterOnPath(kernels::Filter3x3 f, const kernels::Path& path, const u8* p, u8* out, Size s)
{
    kernels::FilterRgb(path, f, p, out, s.width, s.height);
}

const Operation kOperations[] = {
    {"LowPass", 0.6, [](wxImage* p, wxImage*) { return LowPass(p); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) {
         FilterOnPath(kernels::Filter3x3::LowPass, k, p, o, s);
     },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { cv::blur(a, out, cv::Size(3, 3)); },
     false},
    {"Enhance", 0.6, [](wxImage* p, wxImage*) { return Enhance(p); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) {
         FilterOnPath(kernels::Filter3x3::Enhance, k, p, o, s);
     },
     EnhanceOpenCv, false},
    {"SobelEdge", 0.6, [](wxImage* p, wxImage*) { return SobelEdge(p); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) {
         FilterOnPath(kernels::Filter3x3::Sobel, k, p, o, s);
     },
     SobelOpenCv, false},
    {"Binary", 1.0, [](wxImage* p, wxImage*) { return Binary(p, 128); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) {
         kernels::ThresholdRgb(k, p, o, s.width, s.height, 128);
     },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) {
         cv::threshold(a, out, 127, 255, cv::THRESH_BINARY);
     },
     false},
    {"Median", 1.5, [](wxImage* p, wxImage*) { return nonLinear(p, kMedianFilter); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) {
         FilterOnPath(kernels::Filter3x3::Median, k, p, o, s);
     },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { cv::medianBlur(a, out, 3); }, false},
    {"Minimum", 1.5, [](wxImage* p, wxImage*) { return nonLinear(p, kMinimumFilter); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) {
         FilterOnPath(kernels::Filter3x3::Minimum, k, p, o, s);
     },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { cv::erode(a, out, cv::Mat()); }, false},
    {"Maximum", 1.5, [](wxImage* p, wxImage*) { return nonLinear(p, kMaximumFilter); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) {
         FilterOnPath(kernels::Filter3x3::Maximum, k, p, o, s);
     },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { cv::dilate(a, out, cv::Mat()); }, false},
    {"copy", 1.0, [](wxImage* p, wxImage*) { return copy(p); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) {
         kernels::GrayRgb(k, p, o, static_cast<std::size_t>(s.width) * s.height);
     },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { out = a; }, false},
    {"add", 1.0, [](wxImage* p, wxImage* q) { return add(p, q); },
     [](const kernels::Path& k, const u8* p, const u8* q, u8* o, Size s) {
         kernels::AddRgb(k, p, q, o, static_cast<std::size_t>(s.width) * s.height);
     },
     [](const cv::Mat& a, const cv::Mat& b, cv::Mat& out) { cv::add(a, b, out); }, true},
};

// Every benchmark makes one untimed call first, so that making the pictures
// and growing the heap are not timed: Google Benchmark fixes the iteration
// count on the first repetition, and a slow first call would leave every
// repetition a single call long.

void RunLibrary(benchmark::State& state, const Operation& op, Size size)
{
    wxImage* p = bench::RandomPicture(size, 0);
    wxImage* q = bench::RandomPicture(size, 1);
    delete op.library(p, q);
    for (auto _ : state) {
        wxImage* out = op.library(p, q);
        benchmark::DoNotOptimize(out->GetData());
        delete out;
    }
}

// What the library call does, with the kernel path chosen here.
void RunOnPath(benchmark::State& state, const Operation& op, Size size, const kernels::Path& path)
{
    wxImage* p = bench::RandomPicture(size, 0);
    wxImage* q = bench::RandomPicture(size, 1);
    delete op.library(p, q);
    for (auto _ : state) {
        auto* rgb = static_cast<u8*>(std::malloc(RgbBytes(size)));
        op.onPath(path, p->GetData(), q->GetData(), rgb, size);
        auto* out = new wxImage(size.width, size.height, rgb, false);
        benchmark::DoNotOptimize(out->GetData());
        delete out;
    }
}

cv::Mat AsMat(wxImage* img)
{
    return cv::Mat(img->GetHeight(), img->GetWidth(), CV_8UC3, img->GetData());
}

void OpenCvPipeline(const Operation& op, const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat grayA, grayB, filtered, rgb;
    cv::cvtColor(a, grayA, cv::COLOR_RGB2GRAY);
    if (op.twoInputs)
        cv::cvtColor(b, grayB, cv::COLOR_RGB2GRAY);
    op.opencv(grayA, grayB, filtered);
    cv::cvtColor(filtered, rgb, cv::COLOR_GRAY2RGB);
    benchmark::DoNotOptimize(rgb.data);
}

void RunOpenCv(benchmark::State& state, const Operation& op, Size size)
{
    const cv::Mat a = AsMat(bench::RandomPicture(size, 0));
    const cv::Mat b = AsMat(bench::RandomPicture(size, 1));
    OpenCvPipeline(op, a, b);
    for (auto _ : state)
        OpenCvPipeline(op, a, b);
}

// A memcpy into a new buffer that moves `bytesPerPixel` bytes per pixel in
// and out: 3 matches copy and Binary (one RGB picture read, one written);
// 4.5 matches add (two read, one written: 9 bytes against memcpy's 2 x 4.5).
void RunMemcpy(benchmark::State& state, Size size, double bytesPerPixel)
{
    const std::size_t bytes = static_cast<std::size_t>(bytesPerPixel * size.width * size.height);
    std::vector<u8> source(bytes, 0x5A);
    auto copyOnce = [&] {
        auto* copy = static_cast<u8*>(std::malloc(bytes));
        std::memcpy(copy, source.data(), bytes);
        benchmark::DoNotOptimize(copy);
        std::free(copy);
    };
    copyOnce();
    for (auto _ : state)
        copyOnce();
}

// ---- The cost of fresh output memory.
//
// The C library's defaults can only be seen in a process whose allocator
// nothing has tuned, so those timings come from a fresh copy of this program
// started for each measurement; everything else runs tuned, as the programs
// do from start-up on.

constexpr const char* kChildFlag = "--default-allocator-child";

void FreshBuffer(Size size)
{
    auto* buffer = static_cast<u8*>(std::malloc(RgbBytes(size)));
    std::memset(buffer, 0x5A, RgbBytes(size));
    benchmark::DoNotOptimize(buffer);
    std::free(buffer);
}

void LowPassCall(Size size)
{
    wxImage* out = LowPass(bench::RandomPicture(size, 0));
    benchmark::DoNotOptimize(out->GetData());
    delete out;
}

// In the fresh copy: the median ms of repeated calls, after a first one that
// lets the C library adapt if it does.
int ChildMain(const std::string& what, Size size)
{
    std::vector<double> ms;
    for (int i = 0; i < 6; ++i) {
        const auto start = std::chrono::steady_clock::now();
        what == "fresh-buffer" ? FreshBuffer(size) : LowPassCall(size);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin() + 1, ms.end());
    std::printf("%.6f\n", ms[3]);
    return 0;
}

std::string ThisProgram()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

void RunDefaultAllocator(benchmark::State& state, const std::string& what, Size size)
{
    static const std::string program = ThisProgram();
    const std::string command = "'" + program + "' " + kChildFlag + " " + what + " " +
                                std::to_string(size.width) + " " + std::to_string(size.height);
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        double ms = -1;
        if (child == nullptr || std::fscanf(child, "%lf", &ms) != 1 || pclose(child) != 0 ||
            ms < 0) {
            state.SkipWithError("the measuring copy of the benchmark failed");
            return;
        }
        state.SetIterationTime(ms / 1e3);
    }
}

void RunTunedAllocator(benchmark::State& state, const std::string& what, Size size)
{
    auto call = [&] { what == "fresh-buffer" ? FreshBuffer(size) : LowPassCall(size); };
    call();
    for (auto _ : state)
        call();
}

// ---- The slider: every movement thresholds the picture on show and replaces
// the previous preview, as the workbench's slider handler does.

void RunSliderPreview(benchmark::State& state, Size size)
{
    wxImage* shown = bench::RandomPicture(size, 0);
    wxImage* preview = Binary(shown, 128);
    int value = 128;
    for (auto _ : state) {
        value = value % 255 + 1;
        wxImage* next = Binary(shown, value);
        delete preview;
        preview = next;
        benchmark::DoNotOptimize(preview->GetData());
    }
    delete preview;
}

void RunGrayBuffer(benchmark::State& state, Size size)
{
    wxImage* shown = bench::RandomPicture(size, 0);
    std::vector<int> buffer(static_cast<std::size_t>(size.width) * size.height);
    wxImage2grayBuffer(shown, buffer.data());
    for (auto _ : state) {
        wxImage2grayBuffer(shown, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
}

template <class Fn>
void Register(const std::string& name, Fn fn)
{
    benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && argv[1] == std::string(kChildFlag))
        return ChildMain(argv[2], {std::atoi(argv[3]), std::atoi(argv[4])});
    TuneAllocatorForImages();
    cv::setNumThreads(1);

    std::vector<bench::RatioTable::Target> targets;
    std::vector<std::string> sizes;
    for (const Size size : bench::kSizes)
        sizes.push_back(bench::SizeName(size));

    for (const Operation& op : kOperations) {
        targets.push_back({op.name, op.maxRatio});
        for (const Size size : bench::kSizes) {
            auto name = [&](const char* impl) {
                return "filter/" + std::string(op.name) + "/" + impl + "/" + bench::SizeName(size);
            };
            Register(name("ours"), [&op, size](benchmark::State& s) { RunLibrary(s, op, size); });
            Register(name("opencv"), [&op, size](benchmark::State& s) { RunOpenCv(s, op, size); });
            if (size.width == 4000)
                Register(name("plain"), [&op, size](benchmark::State& s) {
                    RunOnPath(s, op, size, kernels::PlainPath());
                });
        }
    }
    for (const Size size : bench::kSizes) {
        const std::string at = bench::SizeName(size);
        Register("memcpy/3/" + at, [size](benchmark::State& s) { RunMemcpy(s, size, 3); });
        Register("memcpy/4.5/" + at, [size](benchmark::State& s) { RunMemcpy(s, size, 4.5); });
        for (const std::string what : {"fresh-buffer", "LowPass"}) {
            benchmark::RegisterBenchmark(
                ("alloc/" + what + "/default/" + at).c_str(),
                [what, size](benchmark::State& s) { RunDefaultAllocator(s, what, size); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
            Register("alloc/" + what + "/tuned/" + at,
                     [what, size](benchmark::State& s) { RunTunedAllocator(s, what, size); });
        }
    }
    const Size twelveMegapixels{4000, 3000};
    Register("interactive/slider preview, Binary at 4000x3000",
             [=](benchmark::State& s) { RunSliderPreview(s, twelveMegapixels); });
    Register("interactive/wxImage2grayBuffer at 4000x3000",
             [=](benchmark::State& s) { RunGrayBuffer(s, twelveMegapixels); });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RatioTable table(targets, sizes, {{"Binary", "3"}, {"copy", "3"}, {"add", "4.5"}},
                            kernels::ActivePath().name);
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
