# GoogleTest for the Windows build. Debian ships no mingw-w64 build of it, so
# it is compiled here from the sources that libgtest-dev installs; its own
# CMake file names the targets GTest::gtest and GTest::gtest_main, as
# find_package(GTest) would.
set(UNMUDDLE_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH
    "GoogleTest's sources, built for the target when cross-compiling")
if(NOT EXISTS ${UNMUDDLE_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are missing at ${UNMUDDLE_GTEST_SOURCE} "
                      "(apt-get install libgtest-dev, or set UNMUDDLE_GTEST_SOURCE)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)   # Windows threads, not winpthreads
add_subdirectory(${UNMUDDLE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own code is not held to our warning flags.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
