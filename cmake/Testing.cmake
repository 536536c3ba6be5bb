# How the tests run, for every test folder.

# The Windows build's tests run under Wine, in a prefix of the build's own.
if(WIN32)
  set(WINE_TEST_PREFIX ${CMAKE_BINARY_DIR}/wine)
  # One word: the test discovery of CMake 3.25 runs no emulator with arguments.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  file(CONFIGURE OUTPUT ${CMAKE_CROSSCOMPILING_EMULATOR} CONTENT [[
#!/bin/sh
WINEPREFIX=${WINEPREFIX:-@WINE_TEST_PREFIX@} exec "@PROJECT_SOURCE_DIR@/cmake/wine-run.sh" "$@"
]] @ONLY)
  file(CHMOD ${CMAKE_CROSSCOMPILING_EMULATOR} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# GUI tests: each on its own display server, one at a time.
set(GUI_TEST_XVFB_ARGS "-screen 0 1600x1200x24 -nolisten tcp")
# The environment of every GUI test, whatever display server it runs on.
set(GUI_TEST_COMMON_ENVIRONMENT "NO_AT_BRIDGE=1")
# Under Xvfb, GTK is made to use X11.
set(GUI_TEST_ENVIRONMENT ${GUI_TEST_COMMON_ENVIRONMENT} "GDK_BACKEND=x11")

# set_gui_test_properties(NAME VAR=VALUE...): a registered GUI test runs with
# this environment, alone, labelled gui.
function(set_gui_test_properties name)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${ARGN}"
    RUN_SERIAL TRUE
    TIMEOUT 300
    LABELS gui)
endfunction()

# gui_test_xvfb_args(VAR FUNCTION ARGUMENT...): parses the ARGUMENTs that
# the GUI test function FUNCTION was given after its option words (SCREEN WxH,
# the Xvfb screen's size in pixels); in VAR, the Xvfb arguments for that
# screen, GUI_TEST_XVFB_ARGS without SCREEN. Any other word is an error: a
# misspelt option would quietly register other tests.
function(gui_test_xvfb_args var function)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SCREEN" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${function}: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if("SCREEN" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${function}: SCREEN needs WIDTHxHEIGHT")
  endif()
  if(NOT DEFINED arg_SCREEN)
    set(${var} "${GUI_TEST_XVFB_ARGS}" PARENT_SCOPE)
  elseif(arg_SCREEN MATCHES "^[1-9][0-9]*x[1-9][0-9]*$")
    set(${var} "-screen 0 ${arg_SCREEN}x24 -nolisten tcp" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${function}: SCREEN ${arg_SCREEN} is not WIDTHxHEIGHT")
  endif()
endfunction()

# add_gui_test(NAME target [DEFAULT_BACKEND] [SCREEN WxH]): registers a GUI
# test executable with CTest, under its own Xvfb, whose screen is W x H pixels
# (1600 x 1200 without SCREEN). With DEFAULT_BACKEND, GTK is not told which
# backend to use and picks one itself; the caller's GDK_BACKEND and
# WAYLAND_DISPLAY are removed, so Xvfb is all it finds.
function(add_gui_test name target)
  cmake_parse_arguments(PARSE_ARGV 2 arg "DEFAULT_BACKEND" "" "")
  gui_test_xvfb_args(xvfb_args add_gui_test ${arg_UNPARSED_ARGUMENTS})
  if(WIN32)
    # Wine manages the windows in a desktop of the screen's size: no window
    # manager, no GTK backend.
    string(REGEX MATCH "[0-9]+x[0-9]+" desktop "${xvfb_args}")
    add_test(NAME ${name}
      COMMAND xvfb-run -a -s "${xvfb_args}" ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>)
    set_gui_test_properties(${name} WINE_RUN_ALONE=1 WINE_DESKTOP=${desktop})
    return()
  endif()
  add_test(NAME ${name}
    COMMAND xvfb-run -a -s "${xvfb_args}" $<TARGET_FILE:${target}>)
  if(arg_DEFAULT_BACKEND)
    set_gui_test_properties(${name} ${GUI_TEST_COMMON_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT_MODIFICATION "GDK_BACKEND=unset:;WAYLAND_DISPLAY=unset:")
  else()
    set_gui_test_properties(${name} ${GUI_TEST_ENVIRONMENT})
  endif()
endfunction()

# add_gui_test_on_desktops(NAME target [SCALE2] [SCREEN WxH] [ALL]):
# registers a GUI test executable once for each desktop users have besides a
# bare X server, each on its own Xvfb of W x H pixels (1600 x 1200 without
# SCREEN; tests/support/on_desktop.sh starts the desktop and names it in
# DESKTOP_UNDER_TEST): NAME_openbox (a window manager), NAME_composited
# (openbox + xcompmgr) and, with SCALE2, NAME_composited_scale2 (the same with
# GDK_SCALE=2, each pixel of a picture a 2 x 2 block; for suites that judge
# the screen in device pixels). ALL adds GNOME's and KDE's window managers,
# which compose the screen themselves and keep windows within it:
# NAME_mutter and NAME_kwin.
function(add_gui_test_on_desktops name target)
  if(WIN32)
    return()  # Linux desktops
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "SCALE2;ALL" "" "")
  gui_test_xvfb_args(xvfb_args add_gui_test_on_desktops ${arg_UNPARSED_ARGUMENTS})
  set(on_desktop ${PROJECT_SOURCE_DIR}/tests/support/on_desktop.sh)
  set(desktops openbox composited)
  if(arg_ALL)
    list(APPEND desktops mutter kwin)
  endif()
  foreach(desktop ${desktops})
    add_test(NAME ${name}_${desktop}
      COMMAND xvfb-run -a -s "${xvfb_args}" ${on_desktop} ${desktop} $<TARGET_FILE:${target}>)
    set_gui_test_properties(${name}_${desktop} ${GUI_TEST_ENVIRONMENT})
  endforeach()
  if(NOT arg_SCALE2)
    return()
  endif()
  add_test(NAME ${name}_composited_scale2
    COMMAND xvfb-run -a -s "${xvfb_args}" ${on_desktop} composited $<TARGET_FILE:${target}>)
  set_gui_test_properties(${name}_composited_scale2 ${GUI_TEST_ENVIRONMENT} GDK_SCALE=2)
endfunction()

# Every test program that needs no display, built together by the window-free
# build preset (cmake --build --preset window-free).
add_custom_target(window_free_tests)

# add_window_free_test(target [TEST_PREFIX prefix]): registers a GoogleTest
# program that needs no display with CTest, a test for each of its tests, and
# makes it part of window_free_tests.
function(add_window_free_test target)
  gtest_discover_tests(${target} ${ARGN} DISCOVERY_TIMEOUT 60)
  add_dependencies(window_free_tests ${target})
endfunction()

# write_made_up_meminfo(file memFree memAvailable buffers cached): a 6.1
# kernel's /proc/meminfo (tests/support/meminfo_6.1.in) with these four
# figures in kB, right-aligned as the kernel writes them.
function(write_made_up_meminfo file memFree memAvailable buffers cached)
  foreach(field memFree memAvailable buffers cached)
    string(LENGTH "${${field}}" digits)
    math(EXPR blanks "8 - ${digits}")
    string(REPEAT " " ${blanks} pad)
    set(${field} "${pad}${${field}}")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/tests/support/meminfo_6.1.in "${file}" @ONLY)
endfunction()
