# Read by cpack for each generator: which install components its package holds, and for the archive
# the one folder that holds them all.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL programs manuals documents debian)
else()
  set(CPACK_COMPONENTS_ALL programs manuals documents archive)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
