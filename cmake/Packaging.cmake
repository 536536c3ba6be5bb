# Installs the programs' desktop integration (menu entries, the hicolor icon,
# the AppStream metadata), their manual pages and the package's copyright and
# changelog, and describes the Debian package. The programs' own install rules
# sit with their targets (workbench/, starter/).
include(GNUInstallDirs)

set(_resources ${CMAKE_CURRENT_LIST_DIR}/../resources)
set(_packaging ${CMAKE_CURRENT_LIST_DIR}/../packaging)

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

install(FILES ${_resources}/vistaro-workbench.desktop ${_resources}/vistaro-starter.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# resources/icons/ is laid out like the theme: <size>x<size>/apps/<name>.png.
install(DIRECTORY ${_resources}/icons/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
  FILES_MATCHING PATTERN "*.png")
install(FILES ${_packaging}/com.example.vistaro.workbench.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog go in compressed as Debian wants them: gzip
# at its best, with no name or time stamp, so the bytes depend on the text only.
set(_package_doc ${CMAKE_INSTALL_DATADIR}/doc/vistaro-workbench)
set(_gzipped)
foreach(source vistaro-workbench.1 vistaro-starter.1 changelog)
  set(gz ${CMAKE_BINARY_DIR}/packaging/${source}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${_packaging}/${source} ${gz}
    DEPENDS ${_packaging}/${source}
    VERBATIM)
  list(APPEND _gzipped ${gz})
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${_gzipped})
install(FILES ${CMAKE_BINARY_DIR}/packaging/vistaro-workbench.1.gz
  ${CMAKE_BINARY_DIR}/packaging/vistaro-starter.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${_packaging}/copyright
  DESTINATION ${_package_doc})
install(FILES ${_packaging}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vistaro-workbench)

# The AppStream screenshot: the real workbench with a picture opened, taken
# by scripts/package.sh under Xvfb. Not built by default: it needs a display.
add_subdirectory(${_packaging}/screenshot ${CMAKE_BINARY_DIR}/packaging/screenshot)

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
