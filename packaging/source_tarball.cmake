# Run by cpack for the package_source target: the files of the last commit, under one folder named for
# the version, as git archives them (their times the commit's, gzip without a time of its own), so that
# the same commit gives the same bytes.
set(tarball "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.tar.gz")
execute_process(COMMAND git -C "${CPACK_KONSOL_SOURCE_DIR}" archive --format=tar.gz
                        "--prefix=${CPACK_PACKAGE_FILE_NAME}/" -o "${tarball}" HEAD
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "The source tarball is made from a git checkout of the sources")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${tarball}")
