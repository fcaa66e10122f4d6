# The baked navigation meshes are what the shipped maps build now:
#   cmake -DDOUSE=exe -DBAKED=committed-file -DOUT=scratch-file -P navigation_in_sync.cmake
execute_process(COMMAND "${DOUSE}" --bake-navigation "${OUT}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "baking failed (exit ${rc}):\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}" "${BAKED}" RESULT_VARIABLE differ)
file(REMOVE "${OUT}")
if(differ)
  message(FATAL_ERROR "${BAKED} is stale: a map's ground changed since it was baked; bake again with\n"
                      "  ALSOFT_DRIVERS=null build/douse --bake-navigation Src/Resources/Navigation/Meshes.bin")
endif()
