# ARMv7 with hardware floating point, as a 32-bit phone: scripts/cross armhf.
set(CMAKE_SYSTEM_PROCESSOR armv7-a)
set(TAVRIN_TRIPLET arm-linux-gnueabihf)
set(TAVRIN_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
