# Cross build for 64-bit ARM Linux: Debian's cross compiler and the arm64 multiarch libraries; the programs the
# build makes run under qemu-user (tests, test discovery, the tools that build the demo resources).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The multiarch folders: libraries, CMake packages and headers under .../aarch64-linux-gnu. The generators the
# build runs (tolua++5.1, Python) are the build machine's own, found on its PATH.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 libraries")
# The arm64 loader and libraries come from the multiarch packages, so qemu needs no prefix of its own.
find_program(QEL_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEL_QEMU_AARCH64})
