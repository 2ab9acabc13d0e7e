# Run by msi.cmake once the zip's folder is made: writes the installer's
# source, WXS, from TEMPLATE with ARPSIZE, the KiB that the files of DIR
# take, filled in.
# Usage: cmake -DDIR=... -DTEMPLATE=... -DWXS=... -P msi-size.cmake
file(GLOB files ${DIR}/*)
set(bytes 0)
foreach(file IN LISTS files)
  file(SIZE ${file} size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR UNMUDDLE_MSI_SIZE_KB "(${bytes} + 1023) / 1024")
configure_file(${TEMPLATE} ${WXS} @ONLY)
