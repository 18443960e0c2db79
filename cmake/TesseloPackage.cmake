# Installing (cmake --install) and the Debian package (cpack). The program, its desktop entry and
# its icons go to the usual places under the prefix; everything else it needs is compiled into
# the executable. The package depends on Debian's own Qt and library packages.
include(GNUInstallDirs)

install(TARGETS tesselo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/tesselo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TESSELO_APP_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS TESSELO_APP_ICON_SIZES)
  install(FILES ${TESSELO_APP_ICON_PNG_${size}}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tesselo)
# The button icons compiled into the program are Adwaita's: its licence goes with them.
install(FILES /usr/share/doc/adwaita-icon-theme/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tesselo
        RENAME copyright.adwaita-icon-theme)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesselo)
set(CPACK_PACKAGE_VENDOR "Tesselo")
set(CPACK_PACKAGE_CONTACT "Tesselo developers <tesselo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Edits HTML, CSS and JavaScript side by side with a live preview of the page in an embedded browser.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
# The libraries the executable links (and the browser engine's helper process, through Debian's
# shlibs data) come from dpkg-shlibdeps; the desktop platform plugins are loaded at run time, so
# they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "adwaita-icon-theme | breeze-icon-theme")
include(CPack)
