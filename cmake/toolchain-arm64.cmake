# 64-bit ARM with Debian's cross compiler, at its default baseline (ARMv8-A).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VESPERINE_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VESPERINE_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VESPERINE_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${VESPERINE_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under user-mode emulation of a real board's CPU rather than qemu's "max" CPU, so an
# instruction that such a board lacks fails here; qemu is called directly, not through binfmt.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -cpu cortex-a53 -L /usr/${VESPERINE_TRIPLE})
