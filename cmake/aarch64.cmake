# Cross build for 64-bit ARM with Debian's g++-aarch64-linux-gnu: the headless core and the
# determinism program, linked statically so that qemu-aarch64 runs them without a sysroot.
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64.cmake -DZARBAD_CORE_ONLY=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# GCC fuses a*b+c into one rounding on ARM by default; the project's -ffp-contract=off (set for
# every compiler in CMakeLists.txt) is what keeps the results equal to x86-64's.
find_program(ZARBAD_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(ZARBAD_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ZARBAD_QEMU_AARCH64}")
endif()
