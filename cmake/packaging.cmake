# The Debian package: "cpack" in the build folder (scripts/package) writes
# kestrel_VERSION_ARCH.deb. The libraries the programs link come from
# dpkg-shlibdeps; what they load at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR "Kestrel")
set(CPACK_PACKAGE_CONTACT "Kestrel developers <kestrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mutual link (相互リンク) manager for website owners")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrel keeps the list of the websites that exchange links with your own site, checks over HTTP
whether every partner still links back, mails partners from templates, helps fill their BBS and
contact forms, exports HTML link pages and imports partners from CSV files and old link pages.
Its windows, messages and documents are Japanese (Shift_JIS).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(NOT KESTREL_CORE_ONLY)
  # Qt's X11 platform plugin, its SVG icon engine and a Japanese font are
  # loaded, not linked; so is the browser engine's helper program, which the
  # web views and kestrel-render (pages built by scripts) start. libsecret:
  # kestrel-cli reads the window's keyring entries (also found by the
  # shared-library scan).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "qt6-qpa-plugins, libqt6svg6, libqt6webenginecore6-bin, fonts-ipafont-gothic | fonts-noto-cjk, libsecret-1-0")
  # xdg-utils opens the manual and partners' pages in the default browser; a
  # Secret Service keeps the documents' login passwords.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring | kwalletmanager | keepassxc")
endif()
include(CPack)
