# 32-bit ARM hard-float with Debian's cross compiler. Debian's default baseline (ARMv7-A,
# VFPv3-D16) is kept on purpose: it is what the boards run, so no -march/-mfpu is added.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(VESPERINE_TRIPLE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${VESPERINE_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VESPERINE_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${VESPERINE_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under user-mode emulation of a real board's CPU rather than qemu's "max" CPU, so an
# instruction that such a board lacks fails here; qemu is called directly, not through binfmt.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu cortex-a7 -L /usr/${VESPERINE_TRIPLE})
