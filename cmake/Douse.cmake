# Helpers shared by every folder's CMakeLists.

# douse_subdirectories(DIR ...): adds each listed folder of the current one.  A listed
# folder that is missing, or a folder with a CMakeLists.txt that is not listed, fails the
# configure: nothing drops out of the build, or its tests out of CTest, without a word.
function(douse_subdirectories)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: listed folder '${dir}' has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
  file(GLOB found RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file ${found})
    get_filename_component(dir ${file} DIRECTORY)
    if(NOT dir IN_LIST ARGN)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: folder '${dir}' is not listed in its parent's CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# douse_module(NAME SOURCES ... DEPS ...): one static library per code folder.
function(douse_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES DOUSE_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY DOUSE_MODULES ${name})
endfunction()

# douse_test(NAME SOURCES ... DEPS ...): one test executable, registered with CTest.
function(douse_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;DOUSE_RESOURCES=${PROJECT_SOURCE_DIR}/Src/Resources;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0"
    TIMEOUT 600)
endfunction()

# douse_bench(NAME SOURCES ... DEPS ...): a Google Benchmark executable; CI runs a short pass.
function(douse_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
  if(DOUSE_TESTS)
    add_test(NAME ${name}_smoke COMMAND ${name} --benchmark_min_time=0.01)
    set_tests_properties(${name}_smoke PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;DOUSE_RESOURCES=${PROJECT_SOURCE_DIR}/Src/Resources;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0"
      TIMEOUT 600)
  endif()
endfunction()
