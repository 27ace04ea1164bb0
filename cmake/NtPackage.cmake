# cpack -G DEB: a Debian package of the installed layout under /usr. The library
# dependencies are found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_PACKAGE_NAME ninetone)
set(CPACK_PACKAGE_VENDOR "${NT_DEVELOPER_NAME}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${NT_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "composer of nine-voice ring melodies for a phone")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NT_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts in Japanese; fonts that hold the Japanese texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk")
# The summary above is the first line; these lines follow it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Ninetone writes ring melodies for a phone whose tone generator plays nine\nvoices over 39 semitones: a staff editor with an on-screen piano, MIDI import\nand export, and transfer to the phone's song slots over a serial port.")
# Tests, benchmarks and the build-time tools are not part of the package.
set(CPACK_STRIP_FILES ON)
include(CPack)
