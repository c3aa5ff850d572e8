# What the programs and the libraries they are made of are built with, beside build_rules. The programs
# need the C library and nothing of the C++ runtime: no exceptions, and no heap but the C library's, so
# the runtime's libraries drop out of the link. The fuzz targets throw through the programs' code to stop
# a course early, so there the code keeps its exceptions.
add_library(program_rules INTERFACE)
target_link_libraries(program_rules INTERFACE build_rules)
if(NOT FUZZ)
  target_compile_options(program_rules INTERFACE -fno-exceptions)
endif()

# add_console_program(NAME SOURCE... [LIBRARIES lib...]): one of the suite's executables.
function(add_console_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} program_rules)
  # A library the program takes nothing from is not among those it needs (WebAssembly's linker links no
  # shared ones). On Windows each program is one .exe that needs only the system's own DLLs.
  target_link_options(${name} PRIVATE $<$<NOT:$<PLATFORM_ID:WASI>>:-Wl,--as-needed> $<$<PLATFORM_ID:Windows>:-static>)
endfunction()
