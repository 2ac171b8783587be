# cmake -DREADME=<README.md> -DPROGRAM=<example> -DPRESETS=<list> -P CheckReadmeRun.cmake
# Fails unless the README shows the example's run on the list as it is: the
# command line "$ build/release/examples/<name> examples/<list>" and then
# every line of its output, each indented by four spaces.
file(READ "${README}" readme)
execute_process(COMMAND "${PROGRAM}" "${PRESETS}" OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${PRESETS} exited with ${status}")
endif()
get_filename_component(name "${PROGRAM}" NAME)
get_filename_component(list "${PRESETS}" NAME)
string(REGEX REPLACE "\n$" "" output "${output}")
string(REPLACE "\n" "\n    " shown "${output}")
set(shown "    $ build/release/examples/${name} examples/${list}\n    ${shown}\n")
string(FIND "${readme}" "${shown}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "${README} does not show this run of ${name}:\n${shown}")
endif()
