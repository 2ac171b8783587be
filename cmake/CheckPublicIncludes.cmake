# cmake -DROOT=<project root> -DHEADERS=<h1|h2|...> [-DFOLDERS=<f1|f2|...>]
#   [-DSOURCES=<s1|s2|...>] -P CheckPublicIncludes.cmake
# Fails when a source under one of FOLDERS, or one of SOURCES (paths from
# ROOT), includes a header of the libraries (under Conf/, Core/ or host/) that
# is not among HEADERS, their installed headers: the tool and the examples
# use the libraries as the installed package offers them, and an installed
# header includes only installed ones.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" headers "${HEADERS}")
string(REPLACE "|" ";" folders "${FOLDERS}")
string(REPLACE "|" ";" named "${SOURCES}")
set(sources "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  list(APPEND sources ${found})
endforeach()
foreach(source IN LISTS named)
  list(APPEND sources "${ROOT}/${source}")
endforeach()
set(private "")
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
if(private)
  list(JOIN private "\n  " lines)
  message(FATAL_ERROR "headers that the package does not install, included by:\n  ${lines}")
endif()
