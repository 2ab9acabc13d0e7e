# The files of the Windows zip and of the installer, in one list, so that
# whatever is added reaches both: the programs first, then their data from
# the data folder, then the read-me and the licences written beside the zip.
# The package tests read the same list (files.txt, written below) to know
# what the zip and the install folder should hold.
set(UNMUDDLE_WINDOWS_PROGRAMS unmuddle winhelp unmuddle-solve unmuddle-mkdict)
set(UNMUDDLE_WINDOWS_DATA 3dct.idx 4dct.idx 5dct.idx 6dct.idx words.txt unmuddle.hlp
    words.weights phrases.txt words.pairs)
set(UNMUDDLE_WINDOWS_TEXTS README.txt COPYING-words.txt)

set(UNMUDDLE_WINDOWS_FILES)
foreach(program IN LISTS UNMUDDLE_WINDOWS_PROGRAMS)
  list(APPEND UNMUDDLE_WINDOWS_FILES ${program}.exe)
endforeach()
list(APPEND UNMUDDLE_WINDOWS_FILES ${UNMUDDLE_WINDOWS_DATA} ${UNMUDDLE_WINDOWS_TEXTS})

set(UNMUDDLE_WINDOWS_FILE_LIST ${CMAKE_BINARY_DIR}/packaging/windows/files.txt)
list(JOIN UNMUDDLE_WINDOWS_FILES "\n" files_text)
file(CONFIGURE OUTPUT ${UNMUDDLE_WINDOWS_FILE_LIST} CONTENT "${files_text}\n")
