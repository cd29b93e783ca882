# WebAssembly with the WASI system interface (wasm32-wasi): little-endian,
# 32-bit, and no operating system but the calls its host lends it, which
# CMake knows as a generic system.  Debian's clang-16 and lld-16 with
# wasi-libc and LLVM 16's libc++ for wasm32, and llvm-16's archiver, as
# wasm-ld takes only archives with an index of their wasm symbols, which GNU
# ar cannot write; the modules are linked without their debug and name
# sections, and run under Node's WASI through scripts/wasi-run.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR llvm-ar-16)
set(CMAKE_RANLIB llvm-ranlib-16)
set(CMAKE_CXX_FLAGS_INIT
    "-fno-exceptions -isystem /usr/lib/llvm-16/include/wasm32-wasi/c++/v1 -isystem /usr/include/wasm32-wasi")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fuse-ld=lld -Wl,--strip-all -L/usr/lib/wasm32-wasi -L/usr/lib/llvm-16/lib/wasm32-wasi")
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_CROSSCOMPILING_EMULATOR node ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wasi-run)
