# Part of build_rules: Debian's hardening flags for builds that optimise (fortified sources, a stack
# protector, read-only relocations bound at start). Each is added only where the flags the build is given
# leave it unsettled, so that a distribution's own flags hold, and a build given none is hardened all the
# same. The sanitizers bring checks of their own and do not mix with fortified sources. WebAssembly has
# none of them: its C library has no stack protector's guard and no fortified functions, its modules are
# no ELF, and its stack and code stand apart from the memory a program writes.
add_library(hardening INTERFACE)
if(NOT SANITIZE AND NOT WASI)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  set(compiling "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  set(linking "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${config}}")
  # Some compilers fortify by themselves wherever they optimise. The answer is kept for these flags only.
  include(CheckCXXSourceCompiles)
  string(MD5 flags "${compiling}")
  set(CMAKE_REQUIRED_FLAGS "${compiling} -O2")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("#ifdef _FORTIFY_SOURCE\n#error fortified\n#endif\nint main() {}" UNFORTIFIED_${flags})
  unset(CMAKE_REQUIRED_FLAGS)
  if(UNFORTIFIED_${flags})
    target_compile_definitions(hardening INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  if(NOT compiling MATCHES "-f(no-)?stack-protector")
    target_compile_options(hardening INTERFACE -fstack-protector-strong)
    # MinGW keeps the protector's and the fortified functions' runtime in a library of its own, which the
    # flag brings into the link.
    target_link_options(hardening INTERFACE $<$<PLATFORM_ID:Windows>:-fstack-protector-strong>)
  endif()
  # Read-only relocations are a matter of ELF; Windows' executables have none of it.
  if(NOT WIN32 AND NOT linking MATCHES "relro")
    target_link_options(hardening INTERFACE -Wl,-z,relro)
  endif()
  if(NOT WIN32 AND NOT linking MATCHES "-z,now|-z now")
    target_link_options(hardening INTERFACE -Wl,-z,now)
  endif()
endif()
