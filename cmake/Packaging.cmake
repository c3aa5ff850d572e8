# cmake --install puts the five programs into PREFIX/bin, their manual pages into share/man/man1 and
# README, LICENSE and CHANGELOG.md into share/doc/konsol; cpack makes a .deb and a .tar.gz of them, and
# the package_source target a tarball of the sources. Each package takes the documents its readers
# expect: the .deb Debian's copyright file and changelog in place of the licence and CHANGELOG.md, which
# only it installs, so that they never meet a distribution's own. On Windows cpack makes a .zip instead:
# one folder with the programs, README, LICENSE, CHANGELOG.md and the manual pages as text, each text
# with Windows' line ends.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(maintainer "konsol developers <konsol@example.org>")
if(WIN32)
  set(programs .)
  set(documents .)
else()
  set(programs bin)
  set(documents share/doc/${PROJECT_NAME})
endif()

get_console_programs(console_programs)
install(TARGETS ${console_programs} RUNTIME DESTINATION ${programs} COMPONENT programs)
add_subdirectory(man)
set(readme README.md)
set(licence LICENSE CHANGELOG.md)
if(WIN32)
  set(texts)
  foreach(name IN ITEMS README.md LICENSE CHANGELOG.md)
    set(text ${PROJECT_BINARY_DIR}/packaging/${name})
    add_custom_command(OUTPUT ${text}
                       COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/${name} -DTARGET=${text}
                               -P ${PROJECT_SOURCE_DIR}/packaging/crlf.cmake
                       DEPENDS ${PROJECT_SOURCE_DIR}/${name} ${PROJECT_SOURCE_DIR}/packaging/crlf.cmake
                       VERBATIM)
    list(APPEND texts ${text})
  endforeach()
  add_custom_target(windows_texts ALL DEPENDS ${texts})
  list(TRANSFORM readme PREPEND ${PROJECT_BINARY_DIR}/packaging/)
  list(TRANSFORM licence PREPEND ${PROJECT_BINARY_DIR}/packaging/)
endif()
install(FILES ${readme} DESTINATION ${documents} COMPONENT documents)
install(FILES ${licence} DESTINATION ${documents} COMPONENT archive)

set(debian_changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_command(OUTPUT ${debian_changelog}.gz
                   COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DTARGET=${debian_changelog}
                           -DPACKAGE=${PROJECT_NAME} -DMAINTAINER=${maintainer}
                           -P ${PROJECT_SOURCE_DIR}/packaging/changelog.cmake
                   COMMAND gzip -9nf ${debian_changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/packaging/changelog.cmake
                   VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${debian_changelog}.gz)
install(FILES packaging/copyright ${debian_changelog}.gz DESTINATION ${documents} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "konsol developers")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "five small console programs")
set(CPACK_PACKAGE_DESCRIPTION
    "Five small console dialogues on standard input and output: pointsort sorts
five points of integer space by their distance from the origin; palettecount
prints an image as a matrix and counts its pixels in a palette of three bins;
dicetable and dicelist print the probability of every total of three dice;
menucalc is a menu calculator for 32-bit integers.")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()
set(CPACK_STRIP_FILES ON)
# One package for each generator, made of the components that the options file names for it.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/components.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Packages made again from the same sources are the same bytes: stamped with SOURCE_DATE_EPOCH, or the
# time of the last commit where it is not set, and with the modes of the .deb's members fixed.
set(CPACK_KONSOL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/fixed_modes.cmake)

# The source tarball holds the files of the last commit and nothing else, as git archives them.
set(CPACK_SOURCE_GENERATOR External)
set(CPACK_EXTERNAL_REQUESTED_VERSIONS "1.0")
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/source_tarball.cmake)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
include(CPack)
