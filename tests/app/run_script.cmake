# One scripted play on a fresh data folder, headless, seed 1, at most FRAMES frames:
#   cmake -DDOUSE=exe -DSCRIPT=file -DDATA=dir [-DPREFS=K=V;K=V] [-DFAILS=regex] -P run_script.cmake
# With FAILS the run must exit 1 with an error line matching the regex.
file(REMOVE_RECURSE "${DATA}")
set(pref_args)
foreach(p IN LISTS PREFS)
  list(APPEND pref_args --pref "${p}")
endforeach()
if(NOT FRAMES)
  set(FRAMES 30000)
endif()
execute_process(
  COMMAND "${DOUSE}" --headless --seed 1 --frames ${FRAMES} --data-dir "${DATA}" ${pref_args} --script "${SCRIPT}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "(error|warning): [^\n]*" problems "${err}")
list(JOIN problems "\n" problems)
if(FAILS)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "${FAILS}")
    message(FATAL_ERROR "expected exit 1 and a line matching \"${FAILS}\"; got exit ${rc}:\n${problems}")
  endif()
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit ${rc}:\n${problems}")
endif()
