# The Windows installer, made with wixl (Debian's wixl, from msitools) from
# the zip's own folder, so that it holds exactly what the zip holds. Included
# from zip.cmake; `cmake --build` makes it beside the zip.
find_program(UNMUDDLE_WIXL wixl)
if(NOT UNMUDDLE_WIXL)
  message(FATAL_ERROR "wixl, which makes the Windows installer, is missing (apt-get install wixl)")
endif()

set(UNMUDDLE_MSI ${CMAKE_BINARY_DIR}/${UNMUDDLE_ZIP_NAME}.msi)
# wixl takes each file's name relative to the .wxs file's folder, the zip's
# staging folder.
set(UNMUDDLE_MSI_FILES ${UNMUDDLE_ZIP_NAME})
set(UNMUDDLE_MSI_ICON unmuddle.ico)
# The zip's files (files.cmake); unmuddle.exe is in the template: the
# shortcut hangs on it.
set(msi_files ${UNMUDDLE_WINDOWS_FILES})
list(REMOVE_ITEM msi_files unmuddle.exe)
set(UNMUDDLE_MSI_COMPONENTS "")
set(UNMUDDLE_MSI_COMPONENT_REFS "")
foreach(file IN LISTS msi_files)
  string(MAKE_C_IDENTIFIER "file_${file}" id)
  string(APPEND UNMUDDLE_MSI_COMPONENTS
    "          <Component Id=\"${id}\" Guid=\"*\" Win64=\"yes\">\n"
    "            <File Id=\"${id}\" Name=\"${file}\" Source=\"${UNMUDDLE_ZIP_NAME}/${file}\" KeyPath=\"yes\"/>\n"
    "          </Component>\n")
  string(APPEND UNMUDDLE_MSI_COMPONENT_REFS "      <ComponentRef Id=\"${id}\"/>\n")
endforeach()
set(msi_source ${zip_stage}/unmuddle.wxs)
# The size goes in at build time, once the files are there (msi-size.cmake).
set(UNMUDDLE_MSI_SIZE_KB @UNMUDDLE_MSI_SIZE_KB@)
set(msi_template ${zip_stage}/unmuddle.wxs.in)
configure_file(${CMAKE_CURRENT_LIST_DIR}/unmuddle.wxs.in ${msi_template} @ONLY)

add_custom_command(
  OUTPUT ${UNMUDDLE_MSI}
  COMMAND ${CMAKE_COMMAND} -E copy ${UNMUDDLE_HOST_DIR}/generated/unmuddle.ico ${zip_stage}/unmuddle.ico
  COMMAND ${CMAKE_COMMAND} -DDIR=${zip_dir} -DTEMPLATE=${msi_template} -DWXS=${msi_source}
          -P ${CMAKE_CURRENT_LIST_DIR}/msi-size.cmake
  COMMAND ${UNMUDDLE_WIXL} --arch x64 -o ${UNMUDDLE_MSI} ${msi_source}
  DEPENDS ${UNMUDDLE_ZIP} ${msi_template} ${CMAKE_CURRENT_LIST_DIR}/msi-size.cmake
          ${UNMUDDLE_HOST_DIR}/generated/unmuddle.ico
  COMMENT "Making ${UNMUDDLE_ZIP_NAME}.msi"
  VERBATIM)
add_custom_target(windows_msi ALL DEPENDS ${UNMUDDLE_MSI})

if(UNMUDDLE_TESTS)
  add_test(NAME Wine.InstallerInstallsRunsAndRemovesCleanly
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/msi.sh ${UNMUDDLE_MSI} ${msi_source} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
            ${WINE_PREFIX_X11} ${CMAKE_BINARY_DIR}/tests/wine/msi ${UNMUDDLE_WINDOWS_FILE_LIST})
  set_tests_properties(Wine.InstallerInstallsRunsAndRemovesCleanly PROPERTIES
    TIMEOUT 240 LABELS display FIXTURES_REQUIRED wine_prefix_x11 RESOURCE_LOCK wine_x11)
endif()
