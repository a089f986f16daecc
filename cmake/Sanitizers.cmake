# Sanitizer builds of everything compiled in a tree, selected with the cache option
# VESPERINE_SANITIZE (include this file before any target is defined):
#   address  AddressSanitizer with LeakSanitizer, and UndefinedBehaviorSanitizer
#   thread   ThreadSanitizer
#   fuzzer   clang only: address and undefined, with libFuzzer's coverage; the fuzz targets
#            add -fsanitize=fuzzer at their own link
# Every finding aborts the program that made it, so a test with a finding fails.
set(VESPERINE_SANITIZE "" CACHE STRING "Sanitizer build: address, thread, fuzzer or empty")
set_property(CACHE VESPERINE_SANITIZE PROPERTY STRINGS "" address thread fuzzer)

if(VESPERINE_SANITIZE STREQUAL "")
  return()
elseif(VESPERINE_SANITIZE STREQUAL "address")
  set(VESPERINE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(VESPERINE_SANITIZE STREQUAL "thread")
  set(VESPERINE_SANITIZER_FLAGS -fsanitize=thread)
elseif(VESPERINE_SANITIZE STREQUAL "fuzzer")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VESPERINE_SANITIZE=fuzzer needs clang (for example CXX=clang++-14)")
  endif()
  set(VESPERINE_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
else()
  message(FATAL_ERROR "VESPERINE_SANITIZE must be address, thread, fuzzer or empty, not '${VESPERINE_SANITIZE}'")
endif()

# Frame pointers and line tables make the reports point at source lines.
add_compile_options(${VESPERINE_SANITIZER_FLAGS} -fno-omit-frame-pointer -g)
add_link_options(${VESPERINE_SANITIZER_FLAGS})
# clang links its sanitizer runtimes statically into executables only; a shared library
# that must resolve every symbol at link time takes the shared runtime instead.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-shared-libsan>)
endif()
