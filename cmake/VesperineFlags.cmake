# Compile and link settings of the plug-in and its tests. They live here alone so that the link
# strategy (for example for older C libraries) can change without touching the targets.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# One optimisation level for every configuration: the tests compare samples bit for bit, so
# the code under test must be compiled exactly like the shipped library.
foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
  string(REGEX REPLACE "(^| )-O[0-9s]( |$)" " " CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  string(REGEX REPLACE "(^| )-O[0-9s]( |$)" " " CMAKE_C_FLAGS_${config} "${CMAKE_C_FLAGS_${config}}")
  string(APPEND CMAKE_CXX_FLAGS_${config} " -O2")
  string(APPEND CMAKE_C_FLAGS_${config} " -O2")
endforeach()

# Floating-point results must not depend on the target: no contraction into fused multiply-adds
# (the code calls std::fma where it wants one) and never -ffast-math, whose start-up code would
# also switch the host's floating-point mode when the library is loaded.
set(VESPERINE_CXX_OPTIONS -O2 -ffp-contract=off -Wall -Wextra)
# On 32-bit ARM, GCC notes at every use of some standard containers that GCC 7.1 changed how it
# passes them; everything here is built by one compiler, so the note tells nothing.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  list(APPEND VESPERINE_CXX_OPTIONS -Wno-psabi)
endif()

set(VESPERINE_EXPORTS_MAP ${PROJECT_SOURCE_DIR}/src/host/exports.map)

# Settings for any code of ours, in the library or in a test.
function(vesperine_compile_settings target)
  target_compile_options(${target} PRIVATE ${VESPERINE_CXX_OPTIONS})
endfunction()

# Settings for code that goes into the shared library: position independent, nothing visible
# but what is marked so, and one section per function and object so the linker can drop the
# unused parts of the static C++ runtime together with ours.
function(vesperine_plugin_code_settings target)
  vesperine_compile_settings(${target})
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
endfunction()

# Link of the plug-in: named vesperine.so as hosts expect, the C++ runtime linked in and hidden,
# one exported symbol, every reference resolved at link time, relocations read-only after load.
function(vesperine_plugin_link_settings target)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME vesperine
    SUFFIX ".so"
    LINK_DEPENDS ${VESPERINE_EXPORTS_MAP})
  # GCC refers to __cxa_pure_virtual weakly, and a weak reference does not pull the static
  # runtime's definition in: without -u it would stay a dynamic reference for the host to fill.
  target_link_options(${target} PRIVATE
    -static-libstdc++
    -static-libgcc
    "LINKER:--undefined=__cxa_pure_virtual"
    "LINKER:--version-script=${VESPERINE_EXPORTS_MAP}"
    "LINKER:--exclude-libs,ALL"
    "LINKER:-z,defs"
    "LINKER:--gc-sections"
    "LINKER:--as-needed"
    "LINKER:-z,now"
    "LINKER:-z,relro"
    "LINKER:-z,noexecstack")
endfunction()
