# One run of douse on a fresh data folder, checking what it prints where:
#   cmake -DDOUSE=exe -DDATA=dir "-DARGS=--headless;--autoplay;2" [-DSTDOUT_LINES=regex]
#         [-DSTDERR_FORBID=regex] [-DSTDERR_EXPECT=regex] -P run_douse.cmake
# The run must exit 0; every standard output line must match STDOUT_LINES (when given);
# standard error must hold no line matching STDERR_FORBID and one matching STDERR_EXPECT.
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND "${DOUSE}" --data-dir "${DATA}" ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit ${rc}:\n${err}")
endif()
if(STDOUT_LINES)
  string(REGEX REPLACE "\n$" "" trimmed "${out}")
  string(REPLACE "\n" ";" lines "${trimmed}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "${STDOUT_LINES}")
      message(FATAL_ERROR "standard output line not asked for: ${line}")
    endif()
  endforeach()
endif()
if(STDERR_FORBID)
  string(REGEX MATCHALL "[^\n]*(${STDERR_FORBID})[^\n]*" found "${err}")
  if(found)
    list(JOIN found "\n" found)
    message(FATAL_ERROR "standard error lines not asked for:\n${found}")
  endif()
endif()
if(STDERR_EXPECT AND NOT err MATCHES "${STDERR_EXPECT}")
  message(FATAL_ERROR "no standard error line matches \"${STDERR_EXPECT}\":\n${err}")
endif()
