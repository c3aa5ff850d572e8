# What the programs and the libraries they are made of are built with, beside build_rules. The programs
# need the C library and nothing of the C++ runtime: no exceptions, and no heap but the C library's, so
# the runtime's libraries drop out of the link. The fuzz targets throw through the programs' code to stop
# a course early, so there the code keeps its exceptions.
add_library(program_rules INTERFACE)
target_link_libraries(program_rules INTERFACE build_rules)
if(NOT FUZZ)
  target_compile_options(program_rules INTERFACE -fno-exceptions)
endif()

# add_console_program(NAME SOURCE... [LIBRARIES lib...] [MANUAL page] LANGUAGE code DESCRIPTION line...):
# one of the suite's programs, declared once. DESCRIPTION is what it does, the lines that its --help
# shows; LANGUAGE the language of its texts (en, tr), as a page marks them; MANUAL names the manual page
# it shares with another program, where it has none of its own. Everything else that names the programs
# reads the list that these declarations make: KONSOL_PROGRAMS, and each program's KONSOL_MANUAL,
# KONSOL_LANGUAGE and KONSOL_DESCRIPTION, and for shell and Python, programs.txt in the build's folder
# (write_program_list).
function(add_console_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MANUAL;LANGUAGE" "LIBRARIES;DESCRIPTION")
  if(NOT arg_DESCRIPTION OR NOT arg_LANGUAGE)
    message(FATAL_ERROR "add_console_program(${name}): its LANGUAGE, and its DESCRIPTION as its --help shows it")
  endif()
  if(NOT arg_MANUAL)
    set(arg_MANUAL ${name})
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} program_rules)
  # A library the program takes nothing from is not among those it needs (WebAssembly's linker links no
  # shared ones). On Windows each program is one .exe that needs only the system's own DLLs.
  target_link_options(${name} PRIVATE $<$<NOT:$<PLATFORM_ID:WASI>>:-Wl,--as-needed> $<$<PLATFORM_ID:Windows>:-static>)

  # What the program tells of itself, for its main (program_about.hpp).
  list(TRANSFORM arg_DESCRIPTION REPLACE "[\\\"]" "\\\\\\0" OUTPUT_VARIABLE lines)
  list(JOIN lines "\\n\"\n    \"" purpose)
  set(about ${CMAKE_CURRENT_BINARY_DIR}/${name}_about)
  file(CONFIGURE OUTPUT ${about}/program_about.hpp @ONLY
       CONTENT "#pragma once\n\n// What ${name} tells of itself, from its declaration in the build.\n\n#include \"command_line.hpp\"\n\nconstexpr ProgramAbout programAbout{\n    \"${name}\",\n    \"${purpose}\\n\"};\n")
  target_include_directories(${name} PRIVATE ${about})

  list(JOIN arg_DESCRIPTION " " description)
  set_property(GLOBAL APPEND PROPERTY KONSOL_PROGRAMS ${name})
  set_target_properties(${name} PROPERTIES KONSOL_MANUAL ${arg_MANUAL} KONSOL_LANGUAGE ${arg_LANGUAGE}
                                           KONSOL_DESCRIPTION "${description}")
endfunction()

# The suite's programs in the order they were declared: into the variable named.
function(get_console_programs variable)
  get_property(programs GLOBAL PROPERTY KONSOL_PROGRAMS)
  set(${variable} ${programs} PARENT_SCOPE)
endfunction()

# programs.txt in the build's folder: a line a program, its name, its manual page and what it does,
# separated by tabs, for the scripts of .ci and bench/.
function(write_program_list)
  get_console_programs(programs)
  set(list "")
  foreach(program IN LISTS programs)
    get_target_property(manual ${program} KONSOL_MANUAL)
    get_target_property(description ${program} KONSOL_DESCRIPTION)
    string(APPEND list "${program}\t${manual}\t${description}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/programs.txt CONTENT "${list}" @ONLY)
endfunction()
