# wxWidgets as an imported target. CMake 3.25's FindwxWidgets only hands out
# variables, so wrap them once here and link `wx::wx` everywhere else, a
# project built on this one (fuzz/) included.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)

if(NOT TARGET wx::wx)
  add_library(wx::wx INTERFACE IMPORTED GLOBAL)
  target_include_directories(wx::wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(wx::wx INTERFACE ${wxWidgets_DEFINITIONS})
  separate_arguments(_wx_cxx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
  # C++ only: the Windows resource compiler takes none of them.
  target_compile_options(wx::wx INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${_wx_cxx_flags}>)
  target_link_libraries(wx::wx INTERFACE ${wxWidgets_LIBRARIES})
endif()

if(WIN32)
  # A static wxMSW: its libtiff needs libjpeg and zlib after it. Every
  # program carries the C++ runtime and threads, so it needs only Windows' own
  # DLLs.
  target_link_libraries(wx::wx INTERFACE jpeg z)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Windows programs, not console ones (the tests' own main() is a console one).
  set(WINDOWS_GUI_PROGRAM WIN32)
  enable_language(RC)
else()
  # GTK itself, under the toolkit: the windows hand it regions to repaint and
  # read their sizes on screen, which wxWidgets does not offer.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
endif()
