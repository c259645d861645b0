# `cpack -G DEB` in a build folder (`make package` builds Release first): one Debian package of
# everything `cmake --install` lays out, under /usr. Its dependencies are those dpkg-shlibdeps finds
# for the libraries the program links; the emoji font the stage draws with, and the toolkit's
# Wayland plugin that QT_QPA_PLATFORM=wayland needs, are only recommended. The licences go to
# /usr/share/doc/tinkertent/copyright (resources/CMakeLists.txt).
#
# The program calls one function of libQt6Gui that is not public API: qt_handleMouseEvent, the
# toolkit's entry for its own test library (the strip's menu on a layer shell takes the pointer
# through it; see src/README.md). Debian lists it in libqt6gui6's symbols file (since 6.1.2), so
# the dependency dpkg-shlibdeps finds covers it; a package built for another toolkit release
# should first be checked as src/README.md says (the symbol still exported, the sway menu tests
# passing).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tinkertent)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "a tiny flea circus along the bottom of the screen")
set(CPACK_PACKAGE_DESCRIPTION "Tinkertent lives in a transparent strip across the bottom of the screen; \
typing and clicking wind the circus, whose fleas decide, remember and speak for themselves.")
set(CPACK_PACKAGE_CONTACT "Tinkertent maintainers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, qt6-wayland")
include(CPack)
