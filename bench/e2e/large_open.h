// Opening very large pictures, whose top-left corner the display rule puts beyond the screen: each
// in a fresh workbench on a fresh X server, through the file chooser, timed from Return until the
// visible client area is right and the program rests, and until the X server rests too; then a
// small picture in its place, and the memory both processes keep.
#pragma once

#include <vector>

#include "bench/e2e/pictures.h"
#include "bench/e2e/report.h"
#include "bench/e2e/size_run.h"

namespace e2e {

void MeasureLargeOpens(const RunOptions& options, const std::vector<PictureSize>& sizes,
                       Results& results);

}  // namespace e2e
