# Cross build of kelmora.dll for 64-bit Windows with Debian's MinGW-w64 (the
# posix thread model), tested under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELMORA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELMORA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELMORA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KELMORA_MINGW_PREFIX}-windres)
# The Fortran module's test program, where MinGW-w64's gfortran is installed.
find_program(KELMORA_MINGW_GFORTRAN NAMES ${KELMORA_MINGW_PREFIX}-gfortran-posix ${KELMORA_MINGW_PREFIX}-gfortran)
if(KELMORA_MINGW_GFORTRAN)
    set(CMAKE_Fortran_COMPILER ${KELMORA_MINGW_GFORTRAN})
endif()
# A consumer may add its own roots (an install tree of kelmora) on the command line.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KELMORA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under the 64-bit Wine loader, through a wrapper that
# gives them a prefix of their own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
