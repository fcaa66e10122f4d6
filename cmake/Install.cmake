# cmake --install: the game as a desktop installs it.  The executable finds its content
# in ../share/douse beside its bin folder (see Resources::Root), so an installed game
# needs no --resources.
install(TARGETS douse RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Src/Resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/douse)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${DOUSE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Drawn by tools/icons (douse_icons --app-icon desktop/douse.png).
install(FILES ${PROJECT_SOURCE_DIR}/desktop/douse.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${DOUSE_APP_ID}.png)
