# A Debian package, kalvorin_<version>_<arch>.deb, made by "cpack" in the
# build folder (or "cmake --build . --target package"):
#   apt install ./kalvorin_*.deb     dpkg -r kalvorin
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kalvorin")
set(CPACK_PACKAGE_CONTACT "Kalvorin maintainers <maintainers@users.noreply.c-seed-69bf466e.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menu maker for DOS directory trees")
set(CPACK_PACKAGE_DESCRIPTION
  "tvx lists a folder, matches its files and sub-folders against a table of
taught commands and writes a DOS menu: a screen file Z-Z.ANS and a batch file
Z-Z.BAT. Typing Z-Z at a DOS prompt, in DOS or in an emulator such as DOSBox,
shows the menu and runs the chosen command. On the host tvx runs its own
small DOS over folders mapped as drives, in an 80x25 terminal console.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (Debian package dpkg-dev) finds the libraries' packages and
# versions; CPack runs it only through the file utility (Debian package
# file), which dpkg-dev does not bring. Without both, the packages of the
# libraries tvx links.
find_program(KALVORIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(KALVORIN_FILE_UTILITY file)
if(KALVORIN_DPKG_SHLIBDEPS AND KALVORIN_FILE_UTILITY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  if(KALVORIN_CXX_RUNTIME_LINKED_IN)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libncursesw6, libtinfo6")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libncursesw6, libstdc++6, libtinfo6")
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS dosbox)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian keeps manual pages and the changelog compressed; the install tree
# of "cmake --install" keeps them plain.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_docs.cmake)

include(CPack)
