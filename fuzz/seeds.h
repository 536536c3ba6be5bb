// Seed inputs of the fuzz targets, made in memory: the fuzzing script writes
// them as the starting corpora, and the replay tests run every target on them.
#pragma once

#include <string>
#include <vector>

namespace fuzz_seeds {

struct Seed {
    std::string name;
    std::string bytes;
};

// Image files for the header and open targets: a sound file of every format
// the toolkit writes, hand-made ones of the formats and variants it does not
// write, and the hostile-file suite's files. Registers the toolkit's readers
// and writers if none are.
std::vector<Seed> ImageSeeds();

// Inputs of the tools target (see tools_fuzzer.cpp for their layout).
std::vector<Seed> ToolSeeds();

// Orientation tags for the exif target: JPEG content and TIFF files holding
// every value in both byte orders, and damaged ones. Registers the toolkit's
// writers if none are.
std::vector<Seed> ExifSeeds();

}  // namespace fuzz_seeds
