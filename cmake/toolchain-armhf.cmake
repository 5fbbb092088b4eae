# 32-bit ARM (armeabi-v7a class: ARMv7-A, VFPv3-D16, hard float), Debian's arm-linux-gnueabihf.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(NIMBUS_CROSS_TRIPLET arm-linux-gnueabihf)
set(NIMBUS_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
