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
  string(APPEND CMAKE_CXX_FLAGS_${config} " -O3")
  string(APPEND CMAKE_C_FLAGS_${config} " -O3")
endforeach()

# Floating-point results must not depend on the target: no contraction into fused multiply-adds
# (the code calls std::fma where it wants one) and never -ffast-math, whose start-up code would
# also switch the host's floating-point mode when the library is loaded.
set(VESPERINE_CXX_OPTIONS -O3 -ffp-contract=off -Wall -Wextra)
# On 32-bit ARM, GCC notes at every use of some standard containers that GCC 7.1 changed how it
# passes them; everything here is built by one compiler, so the note tells nothing.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  list(APPEND VESPERINE_CXX_OPTIONS -Wno-psabi)
endif()

# Settings for any code of ours, in the library or in a test.
function(vesperine_compile_settings target)
  target_compile_options(${target} PRIVATE ${VESPERINE_CXX_OPTIONS})
endfunction()

# Settings for code that goes into the shared library: position independent, nothing visible
# but what is marked so, and one section per function and object so the linker can drop the
# unused parts of the static C++ runtime together with ours. Functions start on a cache line,
# so that the engine's loops lie alike in every format's library, whatever code its door adds
# before them: otherwise their placement alone moved the cost of a block by several percent.
function(vesperine_plugin_code_settings target)
  vesperine_compile_settings(${target})
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections -falign-functions=64)
endfunction()

# The plug-in is linked against Debian 11's C library (glibc 2.31), which
# tools/compat/fetch-debian11.sh prepares here, instead of this machine's: every symbol then binds
# to a version that glibc 2.31 has, so the library loads on Debian 11 / Raspberry Pi OS bullseye
# and everything later. The plug-in's code compiles as before; the link changes, and the
# runtime's error functions are our own (src/runtime/RuntimeSupport.cpp).
set(VESPERINE_DEBIAN11_DIR ${PROJECT_SOURCE_DIR}/build/compat/debian11 CACHE PATH
    "Debian 11 C libraries that the plug-in links against (made by tools/compat/fetch-debian11.sh)")

# Link of a plug-in library: named vesperine.so as hosts expect, the C++ runtime linked in and
# hidden, one exported symbol (the format's entry, named by `exports_map`), every reference
# resolved at link time, relocations read-only after load.
function(vesperine_plugin_link_settings target exports_map)
  set(triplet ${CMAKE_CXX_LIBRARY_ARCHITECTURE})
  set(sysroot ${VESPERINE_DEBIAN11_DIR}/${triplet})
  set(stamp ${VESPERINE_DEBIAN11_DIR}/complete)
  set(compat_options)
  set(link_depends ${exports_map})
  # Sanitizer builds run here only, with this machine's sanitizer runtimes and C library.
  if(NOT VESPERINE_SANITIZE)
    if(NOT EXISTS ${stamp} OR NOT EXISTS ${sysroot}/usr/lib/${triplet}/libc.so)
      message(FATAL_ERROR "Debian 11's C library for ${triplet} is missing in "
                          "${VESPERINE_DEBIAN11_DIR}: run `bash tools/ensure-deps.sh build` first "
                          "(make does)")
    endif()
    # -B puts Debian 11's crti.o/crtn.o before this machine's, and the -L paths put its libc.so
    # and libm.so before the ones that the compiler would find first; --sysroot makes the linker
    # read the paths inside libc.so relative to the Debian 11 root.
    set(compat_options --sysroot=${sysroot} -B${sysroot}/usr/lib/${triplet}/)
    # GCC 12's unwinder on x86_64 and arm64 looks frames up with _dl_find_object (glibc 2.35);
    # Debian 11's GCC 10 unwinder (same interface) uses dl_iterate_phdr. 32-bit ARM keeps
    # GCC 12's, which needs nothing newer than glibc 2.4.
    if(triplet MATCHES "^(x86_64|aarch64)-")
      list(APPEND compat_options -L${VESPERINE_DEBIAN11_DIR}/unwinder-${triplet})
    endif()
    list(APPEND compat_options -L${sysroot}/lib/${triplet} -L${sysroot}/usr/lib/${triplet})
    list(APPEND link_depends ${stamp})
  endif()

  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/runtime/RuntimeSupport.cpp)
  vesperine_plugin_code_settings(${target})

  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME vesperine
    SUFFIX ".so"
    LINK_DEPENDS "${link_depends}")
  # GCC refers to __cxa_pure_virtual weakly, and a weak reference does not pull the static
  # runtime's definition in: without -u it would stay a dynamic reference for the host to fill.
  target_link_options(${target} PRIVATE
    ${compat_options}
    -static-libstdc++
    -static-libgcc
    "LINKER:--undefined=__cxa_pure_virtual"
    "LINKER:--version-script=${exports_map}"
    "LINKER:--exclude-libs,ALL"
    "LINKER:-z,defs"
    "LINKER:--gc-sections"
    "LINKER:--as-needed"
    "LINKER:-z,now"
    "LINKER:-z,relro"
    "LINKER:-z,noexecstack")
endfunction()
