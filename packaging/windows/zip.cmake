# The zip for Windows users: the files of files.cmake (the three programs and
# the help viewer, the four dictionaries, the word list of every length with
# its weights, phrases and pairs, the help file, a read-me and the word lists'
# licences) in one folder named after the version. Included from the
# top-level CMakeLists.txt on Windows builds, once every target is known;
# `cmake --build` makes it.
set(UNMUDDLE_ZIP_NAME unmuddle-${PROJECT_VERSION}-windows)
set(UNMUDDLE_ZIP ${CMAKE_BINARY_DIR}/${UNMUDDLE_ZIP_NAME}.zip)
set(zip_stage ${CMAKE_BINARY_DIR}/packaging/windows)
set(zip_dir ${zip_stage}/${UNMUDDLE_ZIP_NAME})

# Windows' Notepad of old shows a file with bare line feeds as one line.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${zip_stage}/README.txt @ONLY NEWLINE_STYLE CRLF)
# The word list's licence, then those of its weights, its phrases and its pairs.
file(READ ${PROJECT_SOURCE_DIR}/data/COPYING.scowl scowl_licence)
file(READ ${PROJECT_SOURCE_DIR}/data/COPYING.popular-english-words weights_licence)
file(READ ${PROJECT_SOURCE_DIR}/data/COPYING.wordnet phrases_licence)
file(READ ${PROJECT_SOURCE_DIR}/data/COPYING.pocketsphinx pairs_licence)
file(WRITE ${zip_stage}/COPYING-words.txt.new
     "${scowl_licence}\n\nwords.weights\n\n${weights_licence}\n\nphrases.txt\n\n${phrases_licence}\n\nwords.pairs\n\n${pairs_licence}")
configure_file(${zip_stage}/COPYING-words.txt.new ${zip_stage}/COPYING-words.txt COPYONLY)

include(${CMAKE_CURRENT_LIST_DIR}/files.cmake)
set(zip_sources)
set(strip_commands)
foreach(program IN LISTS UNMUDDLE_WINDOWS_PROGRAMS)
  list(APPEND zip_sources $<TARGET_FILE:${program}>)
  list(APPEND strip_commands COMMAND ${CMAKE_STRIP} --strip-unneeded ${zip_dir}/${program}.exe)
endforeach()
set(zip_data)
foreach(file IN LISTS UNMUDDLE_WINDOWS_DATA)
  list(APPEND zip_data ${UNMUDDLE_DATA_DIR}/${file})
endforeach()
set(zip_texts)
foreach(file IN LISTS UNMUDDLE_WINDOWS_TEXTS)
  list(APPEND zip_texts ${zip_stage}/${file})
endforeach()

add_custom_command(
  OUTPUT ${UNMUDDLE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${zip_sources} ${zip_data} ${zip_texts} ${zip_dir}
  ${strip_commands}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${UNMUDDLE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_stage} ${CMAKE_COMMAND} -E tar cf ${UNMUDDLE_ZIP} --format=zip ${UNMUDDLE_ZIP_NAME}
  DEPENDS ${UNMUDDLE_WINDOWS_PROGRAMS} dictionaries unmuddle_help_file ${zip_data} ${zip_texts}
  COMMENT "Packing ${UNMUDDLE_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${UNMUDDLE_ZIP})

if(UNMUDDLE_TESTS)
  add_test(NAME Wine.ZipHoldsTheProgramsAndNeedsNoDll
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-zip.sh ${UNMUDDLE_ZIP} ${CMAKE_OBJDUMP} ${UNMUDDLE_WINDOWS_FILE_LIST}
            ${CMAKE_RC_COMPILER} ${PROJECT_VERSION})
  # Help from the window menu, run from the zip's folder, where the viewer is.
  add_test(NAME Wine.HelpOpensTheViewerFromTheWindowMenu
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/help.sh ${zip_dir} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
            ${WINE_PREFIX_X11} ${CMAKE_BINARY_DIR}/tests/wine/help)
  # One program at a time in the prefix with a display: the probe reads
  # every window of it.
  set_tests_properties(Wine.HelpOpensTheViewerFromTheWindowMenu PROPERTIES
    TIMEOUT 180 LABELS display FIXTURES_REQUIRED wine_prefix_x11 RESOURCE_LOCK wine_x11)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/msi.cmake)
