# What the Debian cross toolchain files share: Debian's cross compilers for TAVRIN_TRIPLET,
# the libraries of its multiarch packages (the .pc files and CMake packages under
# /usr/lib/TRIPLET), and its programs run under qemu-user, so CTest runs the test programs
# and lists their tests as on the host. The programs load the C library of the multiarch
# packages, with its own loader: qemu's -L /usr/TRIPLET would pair the cross toolchain's
# loader with that C library, and threads then hang.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TAVRIN_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TAVRIN_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${TAVRIN_TRIPLET})
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVRIN_QEMU})
# pkg-config reads the target's .pc files only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${TAVRIN_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
