# WebAssembly on WASI, which CMake 3.25 does not know: a program is one .wasm module, a library an archive.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
