# cmake -DFROM=<file> -DTO=<file> -P CopyIfMissing.cmake
# Copies FROM to TO unless TO exists already.
if(NOT EXISTS "${TO}")
  configure_file("${FROM}" "${TO}" COPYONLY)
endif()
