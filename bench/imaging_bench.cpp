// Times every library call as the programs make it (a wxImage in, a new
// wxImage out) on random RGB pictures, next to OpenCV's single-thread
// equivalent pipeline: RGB -> gray, the filter, gray -> RGB into a new buffer.
#include <benchmark/benchmark.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "allocator_tuning.h"
#include "bench_pictures.h"
#include "image_processor.h"
#include "kernels.h"
#include "ratio_table.h"

namespace {

using bench::Size;
using kernels::u8;

std::size_t rgbBytes(Size s) { return 3 * static_cast<std::size_t>(s.width) * s.height; }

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

void sobelOpenCv(const cv::Mat& a, const cv::Mat&, cv::Mat& out) {
    cv::Mat gx, gy, ax, ay;
    cv::Sobel(a, gx, CV_16S, 1, 0, 3);
    cv::Sobel(a, gy, CV_16S, 0, 1, 3);
    cv::convertScaleAbs(gx, ax);
    cv::convertScaleAbs(gy, ay);
    cv::add(ax, ay, out);
}

void enhanceOpenCv(const cv::Mat& a, const cv::Mat&, cv::Mat& out) {
    static const cv::Mat kernel = (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 5, -1, 0, -1, 0);
    cv::Mat signedResult;
    cv::filter2D(a, signedResult, CV_16S, kernel);
    cv::convertScaleAbs(signedResult, out);
}

void filterOnPath(kernels::Filter3x3 f, const kernels::Path& path, const u8* p, u8* out, Size s) {
    kernels::filterRgb(path, f, p, out, s.width, s.height);
}

const Operation kOperations[] = {
    {"LowPass", 0.6, [](wxImage* p, wxImage*) { return LowPass(p); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) { filterOnPath(kernels::Filter3x3::LowPass, k, p, o, s); },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { cv::blur(a, out, cv::Size(3, 3)); }, false},
    {"Enhance", 0.6, [](wxImage* p, wxImage*) { return Enhance(p); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) { filterOnPath(kernels::Filter3x3::Enhance, k, p, o, s); },
     enhanceOpenCv, false},
    {"SobelEdge", 0.6, [](wxImage* p, wxImage*) { return SobelEdge(p); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) { filterOnPath(kernels::Filter3x3::Sobel, k, p, o, s); },
     sobelOpenCv, false},
    {"Binary", 1.0, [](wxImage* p, wxImage*) { return Binary(p, 128); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) { kernels::thresholdRgb(k, p, o, s.width, s.height, 128); },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { cv::threshold(a, out, 127, 255, cv::THRESH_BINARY); }, false},
    {"Median", 1.5, [](wxImage* p, wxImage*) { return nonLinear(p, kMedianFilter); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) { filterOnPath(kernels::Filter3x3::Median, k, p, o, s); },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { cv::medianBlur(a, out, 3); }, false},
    {"Minimum", 1.5, [](wxImage* p, wxImage*) { return nonLinear(p, kMinimumFilter); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) { filterOnPath(kernels::Filter3x3::Minimum, k, p, o, s); },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { cv::erode(a, out, cv::Mat()); }, false},
    {"Maximum", 1.5, [](wxImage* p, wxImage*) { return nonLinear(p, kMaximumFilter); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) { filterOnPath(kernels::Filter3x3::Maximum, k, p, o, s); },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { cv::dilate(a, out, cv::Mat()); }, false},
    {"copy", 1.0, [](wxImage* p, wxImage*) { return copy(p); },
     [](const kernels::Path& k, const u8* p, const u8*, u8* o, Size s) {
         kernels::grayRgb(k, p, o, static_cast<std::size_t>(s.width) * s.height);
     },
     [](const cv::Mat& a, const cv::Mat&, cv::Mat& out) { out = a; }, false},
    {"add", 1.0, [](wxImage* p, wxImage* q) { return add(p, q); },
     [](const kernels::Path& k, const u8* p, const u8* q, u8* o, Size s) {
         kernels::addRgb(k, p, q, o, static_cast<std::size_t>(s.width) * s.height);
     },
     [](const cv::Mat& a, const cv::Mat& b, cv::Mat& out) { cv::add(a, b, out); }, true},
};

void runLibrary(benchmark::State& state, const Operation& op, Size size) {
    wxImage* p = bench::randomPicture(size, 0);
    wxImage* q = bench::randomPicture(size, 1);
    for (auto _ : state) {
        wxImage* out = op.library(p, q);
        benchmark::DoNotOptimize(out->GetData());
        delete out;
    }
}

// What the library call does, with the kernel path chosen here.
void runOnPath(benchmark::State& state, const Operation& op, Size size, const kernels::Path& path) {
    wxImage* p = bench::randomPicture(size, 0);
    wxImage* q = bench::randomPicture(size, 1);
    for (auto _ : state) {
        auto* rgb = static_cast<u8*>(std::malloc(rgbBytes(size)));
        op.onPath(path, p->GetData(), q->GetData(), rgb, size);
        auto* out = new wxImage(size.width, size.height, rgb, false);
        benchmark::DoNotOptimize(out->GetData());
        delete out;
    }
}

cv::Mat wrap(wxImage* img) { return cv::Mat(img->GetHeight(), img->GetWidth(), CV_8UC3, img->GetData()); }

void runOpenCv(benchmark::State& state, const Operation& op, Size size) {
    const cv::Mat a = wrap(bench::randomPicture(size, 0));
    const cv::Mat b = wrap(bench::randomPicture(size, 1));
    for (auto _ : state) {
        cv::Mat grayA, grayB, filtered, rgb;
        cv::cvtColor(a, grayA, cv::COLOR_RGB2GRAY);
        if (op.twoInputs) cv::cvtColor(b, grayB, cv::COLOR_RGB2GRAY);
        op.opencv(grayA, grayB, filtered);
        cv::cvtColor(filtered, rgb, cv::COLOR_GRAY2RGB);
        benchmark::DoNotOptimize(rgb.data);
    }
}

// A memcpy into a new buffer that moves `bytesPerPixel` bytes per pixel in
// and out: 3 matches copy and Binary (one RGB picture read, one written);
// 4.5 matches add (two read, one written: 9 bytes against memcpy's 2 x 4.5).
void runMemcpy(benchmark::State& state, Size size, double bytesPerPixel) {
    const std::size_t bytes = static_cast<std::size_t>(bytesPerPixel * size.width * size.height);
    std::vector<u8> source(bytes, 0x5A);
    for (auto _ : state) {
        auto* copy = static_cast<u8*>(std::malloc(bytes));
        std::memcpy(copy, source.data(), bytes);
        benchmark::DoNotOptimize(copy);
        std::free(copy);
    }
}

// ---- The cost of fresh output memory.
//
// The C library's defaults can only be seen in a process whose allocator
// nothing has tuned yet, so those benchmarks are registered first and every
// other one tunes the allocator when it starts, as the programs do at start-up.

bool allocatorTuned = false;

void tuneOnce() {
    if (!allocatorTuned) tuneAllocatorForImages();
    allocatorTuned = true;
}

void runFreshBuffer(benchmark::State& state, Size size) {
    for (auto _ : state) {
        auto* buffer = static_cast<u8*>(std::malloc(rgbBytes(size)));
        std::memset(buffer, 0x5A, rgbBytes(size));
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
    }
}

// ---- The slider: every movement thresholds the picture on show and replaces
// the previous preview, as the workbench's slider handler does.

void runSliderPreview(benchmark::State& state, Size size) {
    wxImage* shown = bench::randomPicture(size, 0);
    wxImage* preview = nullptr;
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

void runGrayBuffer(benchmark::State& state, Size size) {
    wxImage* shown = bench::randomPicture(size, 0);
    std::vector<int> buffer(static_cast<std::size_t>(size.width) * size.height);
    for (auto _ : state) {
        wxImage2grayBuffer(shown, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
}

template <class Fn>
void add(const std::string& name, Fn fn) {
    benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& state) {
        tuneOnce();
        fn(state);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

template <class Fn>
void addUntuned(const std::string& name, Fn fn) {
    benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& state) {
        if (allocatorTuned) {
            state.SkipWithError("needs an allocator that nothing has tuned yet");
            return;
        }
        fn(state);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    for (const Size size : bench::kSizes) {
        const std::string at = bench::sizeName(size);
        addUntuned("alloc/fresh-buffer/default/" + at, [size](benchmark::State& s) { runFreshBuffer(s, size); });
        addUntuned("alloc/LowPass/default/" + at, [size](benchmark::State& s) { runLibrary(s, kOperations[0], size); });
    }

    std::vector<bench::RatioTable::Target> targets;
    std::vector<std::string> sizes;
    for (const Size size : bench::kSizes) sizes.push_back(bench::sizeName(size));

    for (const Operation& op : kOperations) {
        targets.push_back({op.name, op.maxRatio});
        for (const Size size : bench::kSizes) {
            auto name = [&](const char* impl) { return "filter/" + std::string(op.name) + "/" + impl + "/" + bench::sizeName(size); };
            add(name("ours"), [&op, size](benchmark::State& s) { runLibrary(s, op, size); });
            add(name("opencv"), [&op, size](benchmark::State& s) { runOpenCv(s, op, size); });
            if (size.width == 4000)
                add(name("plain"), [&op, size](benchmark::State& s) { runOnPath(s, op, size, kernels::plainPath()); });
        }
    }
    for (const Size size : bench::kSizes) {
        const std::string at = bench::sizeName(size);
        add("memcpy/3/" + at, [size](benchmark::State& s) { runMemcpy(s, size, 3); });
        add("memcpy/4.5/" + at, [size](benchmark::State& s) { runMemcpy(s, size, 4.5); });
        add("alloc/fresh-buffer/tuned/" + at, [size](benchmark::State& s) { runFreshBuffer(s, size); });
        add("alloc/LowPass/tuned/" + at, [size](benchmark::State& s) { runLibrary(s, kOperations[0], size); });
    }
    const Size twelveMegapixels{4000, 3000};
    add("interactive/slider preview, Binary at 4000x3000", [=](benchmark::State& s) { runSliderPreview(s, twelveMegapixels); });
    add("interactive/wxImage2grayBuffer at 4000x3000", [=](benchmark::State& s) { runGrayBuffer(s, twelveMegapixels); });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioTable table(targets, sizes, {{"Binary", "3"}, {"copy", "3"}, {"add", "4.5"}}, kernels::activePath().name);
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
