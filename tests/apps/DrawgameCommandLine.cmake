# What a new user meets on the command line: help, refused arguments, no display.
#   cmake -DGAME=<drawgame> -DWORK=<scratch folder> -P DrawgameCommandLine.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures "")

# Runs the game (with a time limit, so a hang fails instead of stalling the suite) and checks its
# exit code and that its output matches.
function(expect name rc pattern)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} TIMEOUT 30
                  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  if(NOT "${got}" STREQUAL "${rc}" OR NOT all MATCHES "${pattern}")
    set(failures "${failures}\n${name}: exit ${got} (want ${rc}), output (want /${pattern}/):\n${all}" PARENT_SCOPE)
  endif()
endfunction()

set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER)

expect("--help" 0 "usage: drawgame" ${GAME} --help)
expect("-h" 0 "usage: drawgame.*--headless" ${GAME} -h)
expect("unknown argument" 2 "unknown argument \"--fast\".*usage" ${GAME} --fast)
expect("no display" 1 "no display.*--headless" ${no_display} ${GAME})
# Refused before the first of a hundred million frames, or the time limit ends it.
expect("unwritable screenshot" 2 "cannot write the screenshot \"missing/x.png\""
       ${GAME} --headless --frames 100000000 --screenshot missing/x.png)
expect("not a PNG" 2 "must end in \".png\"" ${GAME} --headless --frames 100000000 --screenshot shot.jpg)
expect("headless run" 0 "wrote shot.png after 3 frames" ${no_display} ${GAME} --headless --frames 3 --screenshot shot.png)
if(NOT EXISTS ${WORK}/shot.png)
  set(failures "${failures}\nheadless run: no shot.png")
endif()

# A headless run plays its sounds on SDL's silent driver: the system's sound device is never
# tried, so a machine without one prints nothing about it.
execute_process(COMMAND ${no_display} --unset=SDL_AUDIODRIVER XDG_DATA_HOME=${WORK}/data ${GAME} --headless --frames 120
                WORKING_DIRECTORY ${WORK} TIMEOUT 60 RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT got EQUAL 0 OR err MATCHES "ALSA|audio:")
  set(failures "${failures}\nheadless sound: exit ${got}, standard error:\n${err}")
endif()

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
