# Run by `cmake --install` and by cpack's staging install: writes the desktop
# entry and the manual pages with the folders of this install, then installs
# them, and the changelog. The manual pages and the changelog are gzipped, as
# Debian wants them.
#
# Set by install.cmake: UNMUDDLE_TEMPLATES (paths under UNMUDDLE_TEMPLATE_DIR),
# UNMUDDLE_WORK_DIR, UNMUDDLE_VERSION, UNMUDDLE_CHANGELOG and the GNU install
# dirs as configured (UNMUDDLE_BINDIR, UNMUDDLE_LIBEXECDIR, UNMUDDLE_DATADIR,
# UNMUDDLE_MANDIR, UNMUDDLE_DOCDIR).

function(unmuddle_full_dir relative out)
  if(IS_ABSOLUTE "${relative}")
    set(${out} "${relative}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

unmuddle_full_dir("${UNMUDDLE_BINDIR}" bin_dir)
unmuddle_full_dir("${UNMUDDLE_LIBEXECDIR}" libexec_dir)
unmuddle_full_dir("${UNMUDDLE_DATADIR}" data_root)
unmuddle_full_dir("${UNMUDDLE_MANDIR}" man_dir)
unmuddle_full_dir("${UNMUDDLE_DOCDIR}" doc_dir)

# The names the templates use.
set(UNMUDDLE_INSTALLED_BIN_DIR "${bin_dir}")
set(UNMUDDLE_INSTALLED_DATA_DIR "${data_root}/unmuddle")
set(UNMUDDLE_INSTALLED_HELP_VIEWER "${libexec_dir}/unmuddle/unmuddle-help")
set(UNMUDDLE_INSTALLED_DESKTOP_ENTRY "${data_root}/applications/unmuddle.desktop")

# One work folder per destination, so two installs never share a file.
string(MD5 destination_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(work "${UNMUDDLE_WORK_DIR}/${destination_key}")
file(MAKE_DIRECTORY "${work}")

find_program(UNMUDDLE_GZIP gzip)
# Sets out to FILE.gz, or to FILE itself where there is no gzip.
function(unmuddle_gzip file out)
  set(result "${file}")
  if(UNMUDDLE_GZIP)
    # -n leaves out the name and time, so the package is the same every build.
    execute_process(COMMAND "${UNMUDDLE_GZIP}" -9 -n -f -k "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip could not compress ${file}")
    endif()
    set(result "${file}.gz")
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

foreach(template IN LISTS UNMUDDLE_TEMPLATES)
  get_filename_component(name "${template}" NAME)
  configure_file("${UNMUDDLE_TEMPLATE_DIR}/${template}.in" "${work}/${name}" @ONLY)
  if(name MATCHES "\\.desktop$")
    file(INSTALL DESTINATION "${data_root}/applications" TYPE FILE FILES "${work}/${name}")
  elseif(name MATCHES "\\.([1-9])$")
    set(section "${CMAKE_MATCH_1}")
    unmuddle_gzip("${work}/${name}" page)
    file(INSTALL DESTINATION "${man_dir}/man${section}" TYPE FILE FILES "${page}")
  else()
    message(FATAL_ERROR "install-configured.cmake: no destination for ${template}")
  endif()
endforeach()

# A package that is its own upstream keeps its changelog as changelog.gz.
configure_file("${UNMUDDLE_CHANGELOG}" "${work}/changelog" COPYONLY)
unmuddle_gzip("${work}/changelog" changelog)
file(INSTALL DESTINATION "${doc_dir}" TYPE FILE FILES "${changelog}")
