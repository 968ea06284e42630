# Installing and the Debian package: the window (with its menu entry and icon), the command line on the PATH, and
# the translations (compiled into both programs). `cpack -G DEB` in the build folder makes vantari_<version>_<arch>.deb.
if(WIN32)
    return()
endif()
include(GNUInstallDirs)
install(TARGETS vantari vantari-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/vantari.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/vantari.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/cli.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantari)
set(CPACK_PACKAGE_VENDOR "Vantari")
set(CPACK_PACKAGE_CONTACT "Vantari <support@vantari.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Finds network cameras and video encoders and sets them up in bulk")
set(CPACK_PACKAGE_DESCRIPTION "Vantari finds the network cameras and video encoders on a LAN (WS-Discovery and a \
private multicast search, and address ranges behind a router) and works on them in bulk: network settings, names, \
control passwords, parameters, firmware upgrades that prove the reboot, firmware backups, a site inventory. A window \
(vantari) and a command line (vantari-cli), in English and Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries it links, as dpkg-shlibdeps finds them (Qt, libsodium, the credential store's).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The credential store needs a Secret Service on the desktop (gnome-keyring or another).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
include(CPack)
