# Read by cpack for each generator: which install components its package holds, and for the archive
# the one folder that holds them all.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL programs manuals documents debian)
elseif(CPACK_GENERATOR MATCHES "^(TGZ|ZIP)$")
  set(CPACK_COMPONENTS_ALL programs manuals documents archive)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

# The time every package is stamped with: the builder's SOURCE_DATE_EPOCH, or else the time of the last
# commit, or else that of the sources' own files.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_KONSOL_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR commit_time STREQUAL "")
    file(TIMESTAMP "${CPACK_KONSOL_SOURCE_DIR}/CMakeLists.txt" commit_time "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
endif()
