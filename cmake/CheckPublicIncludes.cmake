# cmake -DROOT=<project root> -DHEADERS=<h1|h2|...> -DFOLDERS=<f1|f2|...> -P CheckPublicIncludes.cmake
# Fails when a source under one of FOLDERS includes a header of the libraries
# (under Conf/, Core/ or host/) that is not among HEADERS, their installed
# headers: the tool and the examples use the libraries as the installed
# package offers them.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" headers "${HEADERS}")
string(REPLACE "|" ";" folders "${FOLDERS}")
set(private "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^#include \"(Conf|Core|host)/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
      if(NOT header IN_LIST headers)
        file(RELATIVE_PATH where "${ROOT}" "${source}")
        list(APPEND private "${where}: ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(private)
  list(JOIN private "\n  " lines)
  message(FATAL_ERROR "headers that the package does not install, included by:\n  ${lines}")
endif()
