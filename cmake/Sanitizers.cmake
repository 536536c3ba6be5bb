# The sanitizer build (WORKBENCH_SANITIZE): ASan, UBSan and LSan over every
# target that follows, and their options compiled into every program of the
# build, the workbench and starter included, so that they hold however a
# program is started.
if(NOT WORKBENCH_SANITIZE)
  return()
endif()

add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
add_library(sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.cpp)
link_libraries(sanitizer_options)
