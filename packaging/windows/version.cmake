# Who Un-Muddle is, as Windows shows it: a version resource in each program
# of the zip, and the installer's Apps entry (msi.cmake). The words come from
# where the Linux packaging keeps them (the metainfo's developer and summary,
# the copyright file's line), and the version from project().
file(READ ${PROJECT_SOURCE_DIR}/packaging/org.example.unmuddle.metainfo.xml metainfo)
string(REGEX MATCH "<developer_name>([^<]*)</developer_name>" found "${metainfo}")
set(UNMUDDLE_PUBLISHER "${CMAKE_MATCH_1}")
string(REGEX MATCH "<summary>([^<]*)</summary>" found "${metainfo}")
set(UNMUDDLE_SUMMARY "${CMAKE_MATCH_1}")
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/copyright.in copyright REGEX "^Copyright: Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright: " "" UNMUDDLE_COPYRIGHT "${copyright}")
if(NOT UNMUDDLE_PUBLISHER OR NOT UNMUDDLE_SUMMARY OR NOT UNMUDDLE_COPYRIGHT)
  message(FATAL_ERROR "no developer, summary or copyright line found in the metainfo or packaging/copyright.in")
endif()

# Each program and what Explorer says it is.
set(version_descriptions
  unmuddle "Un-Muddle word unscrambler"
  winhelp "Un-Muddle help viewer"
  unmuddle-solve "Un-Muddle command-line solver"
  unmuddle-mkdict "Un-Muddle dictionary builder")
while(version_descriptions)
  list(POP_FRONT version_descriptions rc_program rc_description)
  set(rc_file ${CMAKE_BINARY_DIR}/packaging/windows/version-${rc_program}.rc)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in ${rc_file} @ONLY)
  target_sources(${rc_program} PRIVATE ${rc_file})
endwhile()
