# The commands' own code, which the fuzz build (without the window program)
# compiles over a stand-in for the Windows calls: listed here once for both.
set(UNMUDDLE_COMMAND_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/solve_cmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/practice_cmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/globals.cpp)
