# Cross build of libkelmora.so for 64-bit ARM Linux with Debian's cross
# compiler (g++-aarch64-linux-gnu), tested under qemu-user (qemu-aarch64)
# with the target's C library from the cross toolchain's sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KELMORA_CROSS_PREFIX aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${KELMORA_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${KELMORA_CROSS_PREFIX}-g++)
# Fortran from the same cross toolchain (gfortran-aarch64-linux-gnu) where it
# is installed; never the build machine's own gfortran.
find_program(KELMORA_CROSS_GFORTRAN ${KELMORA_CROSS_PREFIX}-gfortran)
set(CMAKE_Fortran_COMPILER ${KELMORA_CROSS_GFORTRAN})
set(KELMORA_CROSS_SYSROOT /usr/${KELMORA_CROSS_PREFIX})
# A consumer may add its own roots (an install tree of kelmora) on the command line.
list(APPEND CMAKE_FIND_ROOT_PATH ${KELMORA_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under the user-mode emulator, named explicitly (no
# binfmt registration needed); -L points it at the target's dynamic loader
# and libraries.
find_program(KELMORA_QEMU_AARCH64 qemu-aarch64)
if(NOT KELMORA_QEMU_AARCH64)
    set(KELMORA_QEMU_AARCH64 qemu-aarch64)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${KELMORA_QEMU_AARCH64} -L ${KELMORA_CROSS_SYSROOT})
