# The console lines of a headless start: the log's prefix and time on each, no tab at an end.
#   cmake -DGAME=<drawgame> -DWORK=<scratch folder> -P DrawgameLogLines.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY XDG_DATA_HOME=${WORK}/data
                        ${GAME} --headless --frames 120
                WORKING_DIRECTORY ${WORK} TIMEOUT 60 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${WORK})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "headless start: exit ${rc}\n${out}${err}")
endif()
string(REGEX MATCHALL "[^\n]*\t\n" tabbed "${out}${err}")
if(tabbed)
  message(FATAL_ERROR "console lines ending in a tab:\n${tabbed}")
endif()
string(REGEX MATCHALL "\n[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9] [^\n]*" bare "\n${out}${err}")
if(bare)
  message(FATAL_ERROR "log lines without the \"> \" prefix:${bare}")
endif()
string(FIND "${out}" "> " logged)
if(logged EQUAL -1)
  message(FATAL_ERROR "no log line on the console:\n${out}${err}")
endif()
