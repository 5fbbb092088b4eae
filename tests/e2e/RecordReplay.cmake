# Records a headless run with --record, replays the recording with --script and the options of its
# "# args:" line, and compares what the two traces saw, frame for frame (virtual times included):
# the keys, the screens, the focus, the host's pages and lifecycle calls, the toasts and the end.
#   cmake -DSIM=nimbus-sim -DWORK=dir -DNAME=case "-DRUN=--seed;7;--monkey;60" -P RecordReplay.cmake
# A folder of this run's own, so that several test runs at once keep apart.
execute_process(COMMAND mktemp -d ${WORK}/record-replay.XXXXXX OUTPUT_VARIABLE WORK
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "no folder for the run in ${WORK}")
endif()
set(recording ${WORK}/${NAME}.recorded.txt)
execute_process(COMMAND ${SIM} --headless ${RUN} --record ${recording} --trace ${WORK}/${NAME}.recorded.jsonl
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the recorded run failed (${status}):\n${out}${err}")
endif()

file(STRINGS ${recording} arg_lines REGEX "^# args:")
string(REGEX REPLACE "^# args:[ ]*" "" arg_line "${arg_lines}")
separate_arguments(replay_args UNIX_COMMAND "${arg_line}")
execute_process(COMMAND ${SIM} --headless --script ${recording} ${replay_args} --trace ${WORK}/${NAME}.replayed.jsonl
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay of ${recording} failed (${status}):\n${out}${err}")
endif()

set(seen "\"kind\":\"(key|scene|focus|page|lifecycle|toast|end)\"")
file(STRINGS ${WORK}/${NAME}.recorded.jsonl recorded REGEX "${seen}")
file(STRINGS ${WORK}/${NAME}.replayed.jsonl replayed REGEX "${seen}")
list(LENGTH recorded count)
if(count LESS 10)
  message(FATAL_ERROR "the recorded run saw only ${count} keys, screens and focus moves")
endif()
if(NOT recorded STREQUAL replayed)
  foreach(line IN LISTS recorded)
    list(GET replayed 0 other)
    if(NOT line STREQUAL other)
      message(FATAL_ERROR "the replay went another way:\n  recorded: ${line}\n  replayed: ${other}")
    endif()
    list(REMOVE_AT replayed 0)
  endforeach()
  message(FATAL_ERROR "the replay saw more than the recorded run")
endif()
message(STATUS "${NAME}: the replay saw the ${count} keys, screens and focus moves of the recorded run")
file(REMOVE_RECURSE ${WORK})
