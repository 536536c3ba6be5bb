// The program a GUI test executable is built for, named in one place: the
// suites both programs share include this instead of either program's app.h
// or main_frame.h. The test app object library of each program defines
// WORKBENCH_TEST_PROGRAM_STARTER or WORKBENCH_TEST_PROGRAM_WORKBENCH.
#pragma once

#if defined(WORKBENCH_TEST_PROGRAM_WORKBENCH) == defined(WORKBENCH_TEST_PROGRAM_STARTER)
#error "build against one program: link workbench_test_app or starter_test_app"
#elif defined(WORKBENCH_TEST_PROGRAM_WORKBENCH)
#include "workbench/app.h"
#include "workbench/main_frame.h"
#else
#include "starter/app.h"
#include "starter/main_frame.h"
#endif
