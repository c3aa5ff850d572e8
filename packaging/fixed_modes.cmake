# Run by cpack after it has made a package. cpack writes a .deb's three members with modes that follow
# the umask of whoever builds it; each member gets the mode dpkg-deb gives, 100644, so that the package
# is the same bytes under any umask. An ar member's header is 60 bytes, its mode the eight at offset 40,
# and its size the ten at offset 48; a member of odd size is padded to an even one.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  set(header 8)
  while(header LESS size)
    math(EXPR mode_at "${header} + 40")
    math(EXPR size_at "${header} + 48")
    file(READ "${package}" member_size OFFSET ${size_at} LIMIT 10)
    execute_process(COMMAND sh -c "printf '100644  ' | dd of=\"$1\" bs=1 seek=$2 conv=notrunc status=none"
                            fixed-modes "${package}" ${mode_at}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot fix the modes of ${package}")
    endif()
    string(STRIP "${member_size}" member_size)
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
