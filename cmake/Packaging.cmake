# How the programs are installed (install_program_as) and the Debian package
# that cpack makes of the install. The install rules sit with what they
# install: the programs in workbench/ and starter/, the menu entries and the
# icon in resources/, the manual pages, AppStream metadata, copyright and
# changelog in packaging/.
include(GNUInstallDirs)

# install_program_as(target name): installs a program target's binary (run
# path dropped, stripped where the install strips) as bin/<name>. The programs
# go in under the project's name: a bare "workbench" or "starter" would
# collide with other packages' commands.
function(install_program_as target name)
  install(TARGETS ${target})
  set(bin "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
  install(CODE "file(RENAME \"${bin}/$<TARGET_FILE_NAME:${target}>\" \"${bin}/${name}\")")
  # A plain strip keeps the compiler's .comment and .note sections, which
  # Debian's own dh_strip drops from every binary.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"${bin}/${name}\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endfunction()

# windows_program(target name description): makes a program target the
# Windows program name.exe with the shared resources (icon, manifest, version).
function(windows_program target name description)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/resources/windows_resources.rc)
  # windres hands definitions to the preprocessor through a shell, which eats
  # their quotes: the texts come in a header of the program's own.
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/program_info.h CONTENT [[
#define VERSION_MAJOR @PROJECT_VERSION_MAJOR@
#define VERSION_MINOR @PROJECT_VERSION_MINOR@
#define VERSION_PATCH @PROJECT_VERSION_PATCH@
#define VERSION_TEXT "@PROJECT_VERSION@"
#define PROGRAM_FILE "@name@.exe"
#define PROGRAM_DESCRIPTION "@description@"
]] @ONLY)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

set(CPACK_PACKAGE_NAME vistaro-workbench)
set(CPACK_PACKAGE_VENDOR "Vistaro")
set(CPACK_PACKAGE_CONTACT "Vistaro workbench developers <workbench@vistaro.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop workbench for classic image processing")
# Debian shows these lines as they are: keep them under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Two programs on wxWidgets. workbench opens a TIFF, GIF or JPEG photo and"
  "applies 3 x 3 filters (low-pass, Laplacian enhance, Sobel edges, median,"
  "minimum, maximum), binarizes it with a live threshold slider, measures"
  "polygon areas, follows edges from a click and traces edge strength and angle."
  "starter is the bare viewer the workbench grows from: open, show, low-pass"
  "and undo.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${CPACK_PACKAGE_NAME})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from dpkg-shlibdeps on the installed binaries, so it names
# exactly the libraries (wxWidgets, GTK, the C++ runtime) they were linked to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The menu and icon caches are refreshed by the desktop-file-utils and
# hicolor-icon-theme triggers; the package needs no maintainer scripts.

include(CPack)
