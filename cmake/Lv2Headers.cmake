# The LV2 headers of Debian's lv2-dev package (/usr/include/lv2). They are plain C declarations,
# the same for every target, but a cross compiler must not search the build machine's whole
# /usr/include: the interface target sees a directory that holds only a link to lv2/.
find_path(VESPERINE_LV2_INCLUDE_DIR lv2/core/lv2.h
  PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  DOC "Directory holding lv2/core/lv2.h (Debian's lv2-dev)")
if(NOT VESPERINE_LV2_INCLUDE_DIR)
  message(FATAL_ERROR "The LV2 headers (lv2/core/lv2.h) are missing: install Debian's lv2-dev "
                      "(`bash tools/ensure-deps.sh build` does)")
endif()

set(lv2_headers ${PROJECT_BINARY_DIR}/lv2-headers)
file(MAKE_DIRECTORY ${lv2_headers})
file(CREATE_LINK ${VESPERINE_LV2_INCLUDE_DIR}/lv2 ${lv2_headers}/lv2 SYMBOLIC)

add_library(vesperine_lv2_headers INTERFACE)
target_include_directories(vesperine_lv2_headers SYSTEM INTERFACE ${lv2_headers})
