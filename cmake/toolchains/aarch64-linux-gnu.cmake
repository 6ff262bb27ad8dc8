# ARM64, as a 64-bit phone: scripts/cross aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TAVRIN_TRIPLET aarch64-linux-gnu)
set(TAVRIN_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
