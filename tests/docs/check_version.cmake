# The version of project() must be the one the program and its documents
# show: tvx --version, and the heading of TVX.DOC.
#   cmake -DVERSION=1.4 -DSOURCE_DIR=... -DTVX=.../tvx -P check_version.cmake
execute_process(COMMAND ${TVX} --version OUTPUT_VARIABLE printed RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT printed STREQUAL "tvx ${VERSION}\n")
  message(FATAL_ERROR "tvx --version printed '${printed}' (status ${status}), not 'tvx ${VERSION}'")
endif()

file(STRINGS ${SOURCE_DIR}/TVX.DOC heading LIMIT_COUNT 1)
string(STRIP "${heading}" heading)
if(NOT heading STREQUAL "KALVORIN  -  TVX Version ${VERSION}")
  message(FATAL_ERROR "TVX.DOC begins '${heading}', not with version ${VERSION}")
endif()
