# What a new user meets on the command line: help, refused arguments, no display.
#   cmake -DGAME=<drawgame> -DWORK=<scratch folder> -P DrawgameCommandLine.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures "")
# Every run here saves into the scratch folder, never into the user's own data folder.
set(ENV{XDG_DATA_HOME} ${WORK}/home)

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

# The help names the data folder, the settings and the way to the console.
expect("help lists the settings" 0 "XDG_DATA_HOME/drawgame.*DRAWGAME_SEED.*DRAWGAME_DEMO_ADS.*DRAWGAME_PACKAGE_DIR.*DRAWGAME_CONTENT_SERVER.*DRAWGAME_ANALYTICS_COLLECTOR.*settings 15 times"
       ${GAME} --help)
expect("bad seed" 2 "--seed needs a whole number from 0 to 4294967295, got \"-1\"" ${GAME} --headless --frames 3 --seed -1)
expect("bad seed setting" 2 "DRAWGAME_SEED needs a whole number" ${CMAKE_COMMAND} -E env DRAWGAME_SEED=abc ${GAME} --headless --frames 3)
expect("bad level" 2 "--level needs a level number of at least 1, got \"0\"" ${GAME} --headless --frames 3 --level 0)
expect("missing script" 2 "cannot read the input script \"nope.txt\"" ${GAME} --headless --frames 100000000 --input nope.txt)
# A bad line is refused before the first frame, naming the file and the line.
file(WRITE ${WORK}/bad.txt "# a comment\n10 down 100 100\n20 press 100 100\n")
expect("bad script line" 2 "bad.txt:3: unknown action \"press\"" ${GAME} --headless --frames 100000000 --input bad.txt)
# File logging goes to the data folder.
expect("log file" 0 "wrote" ${no_display} XDG_DATA_HOME=${WORK}/logged ${GAME} --headless --frames 30 --log-file --screenshot log.png)
file(GLOB logs ${WORK}/logged/drawgame/DebugerLog/*.log)
if(NOT logs)
  set(failures "${failures}\n--log-file: nothing in DebugerLog/")
endif()

# A headless run plays its sounds on SDL's silent driver: the system's sound device is never
# tried, so a machine without one prints nothing about it.
execute_process(COMMAND ${no_display} --unset=SDL_AUDIODRIVER XDG_DATA_HOME=${WORK}/data ${GAME} --headless --frames 120
                WORKING_DIRECTORY ${WORK} TIMEOUT 60 RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT got EQUAL 0 OR err MATCHES "ALSA|audio:")
  set(failures "${failures}\nheadless sound: exit ${got}, standard error:\n${err}")
endif()

if(NOT EXISTS ${WORK}/home/drawgame)
  set(failures "${failures}\nthe runs saved somewhere other than the scratch data folder")
endif()

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
