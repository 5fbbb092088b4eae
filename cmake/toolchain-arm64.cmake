# 64-bit ARM (arm64-v8a), Debian's aarch64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(NIMBUS_CROSS_TRIPLET aarch64-linux-gnu)
set(NIMBUS_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
