# cmake --install into a fresh prefix, then the installed game checks its content with no
# DOUSE_RESOURCES and no --resources: it must find it under the prefix, not in the source
# tree it was built from.
#   cmake -DBUILD=dir -DPREFIX=dir -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()
foreach(file bin/douse share/douse/Scenes/Game.json share/douse/QVConfigData.json
             share/applications/com.douse.game.desktop share/icons/hicolor/256x256/apps/com.douse.game.png)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/com.douse.game.desktop" desktop)
foreach(entry "\\[Desktop Entry\\]" "\nType=Application\n" "\nExec=douse\n" "\nIcon=com.douse.game\n" "\nCategories=Game;")
  if(NOT desktop MATCHES "${entry}")
    message(FATAL_ERROR "the desktop file lacks ${entry}")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DOUSE_RESOURCES "${PREFIX}/bin/douse" --check-content
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REAL_PATH "${PREFIX}/share/douse" content)
if(NOT rc EQUAL 0 OR NOT out MATCHES "douse: content ok in ${content}\n")
  message(FATAL_ERROR "the installed game did not load its own content (exit ${rc}):\n${out}${err}")
endif()
