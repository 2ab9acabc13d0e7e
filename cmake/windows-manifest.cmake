# The application manifest (resources/unmuddle.manifest) goes into every
# program of the Windows build, shipped or test: each says which Windows it
# knows and that it draws at the screen's DPI, so that Windows neither
# stretches its windows nor treats it as an old program.
enable_language(RC)
add_library(unmuddle_manifest OBJECT ${PROJECT_SOURCE_DIR}/resources/manifest.rc)
set_source_files_properties(${PROJECT_SOURCE_DIR}/resources/manifest.rc PROPERTIES
  OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/resources/unmuddle.manifest)

function(unmuddle_manifest_every_program dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(type STREQUAL "EXECUTABLE" AND NOT imported)
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:unmuddle_manifest>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    unmuddle_manifest_every_program(${subdir})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
  CALL unmuddle_manifest_every_program ${CMAKE_SOURCE_DIR})
