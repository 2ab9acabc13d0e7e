# Install rules for the whole project, the Debian package (CPack) and the test
# that builds, installs, runs and removes that package. Included from the
# top-level CMakeLists.txt, so every target is known here.
include(GNUInstallDirs)

set(UNMUDDLE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# The programs find each other by fixed relative paths, the same ones the
# build tree uses: <bin>/../libexec/unmuddle/unmuddle-help for the help
# viewer, and <viewer>/../../share/unmuddle for the help file. A layout that
# breaks them would install a program whose Help does nothing.
if(TARGET unmuddle-help)
  file(RELATIVE_PATH bin_to_viewer ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_FULL_LIBEXECDIR}/unmuddle)
  file(RELATIVE_PATH viewer_to_data ${CMAKE_INSTALL_FULL_LIBEXECDIR}/unmuddle
       ${CMAKE_INSTALL_FULL_DATADIR}/unmuddle)
  if(NOT bin_to_viewer STREQUAL "../libexec/unmuddle"
     OR NOT viewer_to_data STREQUAL "../../share/unmuddle")
    message(FATAL_ERROR
      "The install layout puts the help viewer at ${CMAKE_INSTALL_FULL_LIBEXECDIR}/unmuddle "
      "and the data at ${CMAKE_INSTALL_FULL_DATADIR}/unmuddle, but the program looks for "
      "them at <bin>/../libexec/unmuddle and <prefix>/share/unmuddle. Keep "
      "CMAKE_INSTALL_BINDIR, CMAKE_INSTALL_LIBEXECDIR and CMAKE_INSTALL_DATADIR at "
      "bin, libexec and share.")
  endif()
endif()

# Programs. Helpers that only the build runs (rc2table, icongen) stay out.
foreach(program IN ITEMS unmuddle unmuddle-solve unmuddle-mkdict)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET unmuddle-help)
  install(TARGETS unmuddle-help RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/unmuddle)
endif()

# The dictionaries, the word list of every length they are cut from, and the
# help file, as the build wrote them.
set(installed_data
  ${UNMUDDLE_DATA_DIR}/3dct.idx
  ${UNMUDDLE_DATA_DIR}/4dct.idx
  ${UNMUDDLE_DATA_DIR}/5dct.idx
  ${UNMUDDLE_DATA_DIR}/6dct.idx
  ${UNMUDDLE_DATA_DIR}/words.txt
  ${UNMUDDLE_DATA_DIR}/words.weights
  ${UNMUDDLE_DATA_DIR}/words.pairs
  ${UNMUDDLE_DATA_DIR}/phrases.txt)
if(TARGET unmuddle_help_file)
  list(APPEND installed_data ${UNMUDDLE_DATA_DIR}/unmuddle.hlp)
endif()
install(FILES ${installed_data} DESTINATION ${CMAKE_INSTALL_DATADIR}/unmuddle)
# The index records the identity of the words.txt it was made from, which no
# copy keeps, so a copied index would never be used. An install straight
# into its prefix makes it there, beside the installed text; a staged one (a
# package's, with DESTDIR) installs none, as its files move again, and its
# searches read the text.
if(NOT CMAKE_CROSSCOMPILING)
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      set(data \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/unmuddle\")
      execute_process(
        COMMAND \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/unmuddle-mkdict\"
                --index \"\${data}/words.index\" \"\${data}/words.txt\"
        RESULT_VARIABLE made)
      if(NOT made EQUAL 0)
        message(WARNING \"words.index was not made afresh: the searches read words.txt\")
      endif()
    endif()")
endif()

# The icon at every size that tools/icongen draws; unmuddle.png is the 32x32.
if(TARGET unmuddle_icon)
  set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${UNMUDDLE_GENERATED_DIR}/unmuddle.png DESTINATION ${icon_dir}/32x32/apps)
  foreach(size 48 64 128 256)
    install(FILES ${UNMUDDLE_GENERATED_DIR}/unmuddle-${size}.png
            DESTINATION ${icon_dir}/${size}x${size}/apps RENAME unmuddle.png)
  endforeach()
endif()

# The copyright file: our terms, then the licences of the word list, its
# weights, its phrases and its word pairs in full, each line indented as the Debian copyright
# format wants, blank lines as " ." (twice, for blank lines that follow one
# another).
foreach(licence IN ITEMS scowl wordnet popular-english-words pocketsphinx)
  string(TOUPPER ${licence} name)
  string(REPLACE "-" "_" name ${name})
  file(READ ${PROJECT_SOURCE_DIR}/data/COPYING.${licence} text)
  string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  set(UNMUDDLE_${name}_LICENSE "${text}")
endforeach()
configure_file(${UNMUDDLE_PACKAGING_DIR}/copyright.in
               ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/data/COPYING.scowl ${PROJECT_SOURCE_DIR}/data/COPYING.wordnet
             ${PROJECT_SOURCE_DIR}/data/COPYING.popular-english-words
             ${PROJECT_SOURCE_DIR}/data/COPYING.pocketsphinx)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# What software centres list. Its launchable is the desktop entry below.
if(TARGET unmuddle)
  install(FILES ${UNMUDDLE_PACKAGING_DIR}/org.example.unmuddle.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
# Why unmuddle-solve is static, where lintian looks for it.
install(FILES ${UNMUDDLE_PACKAGING_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME unmuddle)

# The desktop entry and the manual pages name installed folders, so they are
# written at install time from the prefix of that install: `cmake --install
# --prefix` and the package's /usr both get their own paths. The changelog is
# gzipped there too, as the manual pages are.
set(configured_at_install man/unmuddle-solve.1 man/unmuddle-mkdict.1)
if(TARGET unmuddle)
  list(APPEND configured_at_install man/unmuddle.1 unmuddle.desktop)
endif()
# The help viewer's own entry, hidden from menus: Wayland desktops take a
# window's icon from the entry its application id names.
if(TARGET unmuddle-help)
  list(APPEND configured_at_install unmuddle-help.desktop)
endif()
install(CODE "
  set(UNMUDDLE_TEMPLATES \"${configured_at_install}\")
  set(UNMUDDLE_TEMPLATE_DIR \"${UNMUDDLE_PACKAGING_DIR}\")
  set(UNMUDDLE_WORK_DIR \"${CMAKE_BINARY_DIR}/packaging/install\")
  set(UNMUDDLE_VERSION \"${PROJECT_VERSION}\")
  set(UNMUDDLE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(UNMUDDLE_LIBEXECDIR \"${CMAKE_INSTALL_LIBEXECDIR}\")
  set(UNMUDDLE_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(UNMUDDLE_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(UNMUDDLE_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(UNMUDDLE_CHANGELOG \"${UNMUDDLE_PACKAGING_DIR}/changelog\")
  include(\"${UNMUDDLE_PACKAGING_DIR}/install-configured.cmake\")
")

# The Debian package: `cpack` in the build folder writes unmuddle_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME unmuddle)
set(CPACK_PACKAGE_VENDOR "the Un-Muddle developers")
set(UNMUDDLE_PACKAGE_MAINTAINER "Un-Muddle developers <unmuddle@example.org>" CACHE STRING
    "Maintainer field of the Debian package: Name <address>")
set(CPACK_PACKAGE_CONTACT "${UNMUDDLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${UNMUDDLE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word unscrambler with timed practice")
set(CPACK_PACKAGE_DESCRIPTION
  "Un-Muddle is a small desktop program that unscrambles words. Type up to four
scrambled words and press Solve: under each one it lists the dictionary words
made of exactly the same letters. Start Practice gives you four scrambled
words of a length you choose and times you while you work them out.

It comes with dictionaries of common American English words of 3 to 6
letters, from SCOWL, and two command-line tools: unmuddle-solve answers
scrambled words in a terminal, and unmuddle-mkdict builds dictionaries from
word lists of your own.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not games: Debian keeps that section for programs in /usr/games, and ours
# are in /usr/bin. What the package does is work on words against
# dictionaries (look up, build), as the spell checkers and word lists of the
# text section do.
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt and C++ runtime libraries that the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET unmuddle)
  # Qt loads its platform plugins at run time, so no linker dependency names
  # them; without one the program cannot open its window.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_STRIP_FILES ON)
# CPack stages the install with this prefix (and a DESTDIR), so the files
# written at install time name /usr, not the staging folder.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(UNMUDDLE_TESTS AND TARGET unmuddle AND NOT UNMUDDLE_SANITIZE)
  # Installs into /usr when run as root, so it runs alone: no other test
  # runs while the installed copy exists, and it is removed again at the end.
  # A sanitized build is never packaged.
  add_test(NAME Package.InstallsRunsAndRemovesCleanly
    COMMAND bash ${UNMUDDLE_PACKAGING_DIR}/test-package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(Package.InstallsRunsAndRemovesCleanly PROPERTIES
    LABELS package
    TIMEOUT 900
    RUN_SERIAL ON)
endif()
