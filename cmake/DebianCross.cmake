# Shared part of the toolchain files for Debian's cross compilers and multiarch packages: the
# target's libraries and headers live in /usr/lib/<triplet> and /usr/include/<triplet> beside the
# build machine's, so there is no sysroot; what must not leak in is the build machine's own
# libraries, which the triplet in CMAKE_LIBRARY_ARCHITECTURE and pkg-config's LIBDIR keep out.
# Expects NIMBUS_CROSS_TRIPLET and NIMBUS_CROSS_QEMU to be set by the including file.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${NIMBUS_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${NIMBUS_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${NIMBUS_CROSS_TRIPLET})

# Programs (javac, openssl) are the build machine's; libraries and packages only the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH /)

# Only the target's .pc files, and the architecture-independent ones (RapidJSON).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${NIMBUS_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs run under qemu-user; the target's loader and libraries are found at their
# multiarch paths, so no QEMU_LD_PREFIX is needed (and no binfmt registration).
find_program(NIMBUS_QEMU ${NIMBUS_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NIMBUS_QEMU})

# GCC's note that the ARM argument passing of some structures changed in GCC 7.1 concerns only
# linking with code from older compilers, which this build never does.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
