# cmake -DREADME=<README.md> -DEXAMPLE=<source> -P CheckReadmeExample.cmake
# Fails unless the README's first ```cpp block is the example's source, byte
# for byte, so that the code a reader copies is the code that CI compiles.
file(READ "${README}" readme)
file(READ "${EXAMPLE}" example)
set(fence "```cpp\n")
string(FIND "${readme}" "${fence}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README} has no ```cpp block")
endif()
string(LENGTH "${fence}" fenceLength)
math(EXPR start "${start} + ${fenceLength}")
string(SUBSTRING "${readme}" ${start} -1 rest)
string(FIND "${rest}" "\n```" end)
if(end EQUAL -1)
  message(FATAL_ERROR "the ```cpp block of ${README} is not closed")
endif()
math(EXPR end "${end} + 1")
string(SUBSTRING "${rest}" 0 ${end} block)
if(NOT block STREQUAL example)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/readme-block.cpp" "${block}")
  message(FATAL_ERROR "the ```cpp block of ${README} differs from ${EXAMPLE}: "
    "diff ${CMAKE_CURRENT_BINARY_DIR}/readme-block.cpp ${EXAMPLE}")
endif()
