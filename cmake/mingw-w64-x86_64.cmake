# Cross-building the Windows programs with Debian's mingw-w64 toolchain (posix threads,
# for std::mutex and std::call_once).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Windows x64 stack is 16-byte aligned and GCC does not realign it for 32-byte
# vector spills: the assembler turns aligned vector moves into unaligned ones, so AVX2
# code cannot fault on a spill slot.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# Libraries cross-built for the programs (libjpeg-turbo, GoogleTest) are installed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DIO_WINDOWS_DEPS)
if(DIO_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${DIO_WINDOWS_DEPS})
endif()
