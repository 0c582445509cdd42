# Debian package (cpack, DEB generator); scripts/package.sh makes it from the
# build that the tests ran on, nothing is compiled again for it.
#
# The programs go to <prefix>/lib/pomispt/bin with links in <prefix>/bin, and a
# program started from that folder keeps its settings, standalone database and
# backups in POMI_STATE_DIR (AppPaths decides it when the program starts). The
# folders the screens write beside the programs (image/, sound/, backup/) and
# the installation settings the utility reads there are links into the state
# folder. The package's postinst makes the state folder, install.conf and the
# database on the first installation.

set(POMI_PACKAGE_MAINTAINER "pomispt developers <desk@pomispt.invalid>" CACHE STRING
    "Maintainer field of the Debian package")

if(NOT POMI_WITH_GUI)
    return()
endif()
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
    message(STATUS "rsvg-convert not found (Debian package librsvg2-bin): no Debian package from this build")
    return()
endif()

get_directory_property(pomi_program_dir DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/src/apps"
    DEFINITION POMI_PROGRAM_INSTALL_DIR)
set(pomi_programs "${POMI_PACKAGE_PREFIX}/${pomi_program_dir}")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(pomi_packaging "${CMAKE_CURRENT_SOURCE_DIR}/packaging")
set(pomi_staged "${CMAKE_CURRENT_BINARY_DIR}/packaging")

# Links: the commands in bin/ (relative, both live below the prefix) and the
# writable parts of the program folder (absolute, into the state folder).
file(MAKE_DIRECTORY "${pomi_staged}/bin" "${pomi_staged}/programs")
foreach(program pomispt PomiUtil pomiadmin)
    file(RELATIVE_PATH target "${POMI_PACKAGE_PREFIX}/bin" "${pomi_programs}/${program}")
    file(CREATE_LINK "${target}" "${pomi_staged}/bin/${program}" SYMBOLIC)
    install(FILES "${pomi_staged}/bin/${program}" DESTINATION bin)
endforeach()
foreach(entry image sound backup install.conf)
    file(CREATE_LINK "${POMI_STATE_DIR}/${entry}" "${pomi_staged}/programs/${entry}" SYMBOLIC)
    install(FILES "${pomi_staged}/programs/${entry}" DESTINATION "${pomi_program_dir}")
endforeach()

# The icon: drawn as SVG, a PNG rendered from it for menus that want one.
configure_file("${pomi_packaging}/changelog.in" "${pomi_staged}/changelog" @ONLY)
add_custom_command(OUTPUT "${pomi_staged}/pomispt.png"
    COMMAND "${RSVG_CONVERT}" -w 48 -h 48 -o "${pomi_staged}/pomispt.png" "${pomi_packaging}/pomispt.svg"
    DEPENDS "${pomi_packaging}/pomispt.svg"
    COMMENT "Rendering the program icon")
add_custom_command(OUTPUT "${pomi_staged}/changelog.gz"
    COMMAND gzip -9nc "${pomi_staged}/changelog" > "${pomi_staged}/changelog.gz"
    DEPENDS "${pomi_staged}/changelog"
    COMMENT "Compressing the package changelog")
add_custom_target(pomi_package_files ALL DEPENDS "${pomi_staged}/pomispt.png" "${pomi_staged}/changelog.gz")

install(FILES "${pomi_packaging}/pomispt.desktop" DESTINATION share/applications)
# The unattended backup: a service and its daily timer, off until
# "pomiadmin backup --schedule daily" (or the backup screen) switches it on.
install(FILES "${pomi_packaging}/pomispt-backup.service" "${pomi_packaging}/pomispt-backup.timer"
    DESTINATION lib/systemd/system)
install(FILES "${pomi_packaging}/pomispt.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${pomi_staged}/pomispt.png" DESTINATION share/icons/hicolor/48x48/apps)
install(FILES "${pomi_packaging}/copyright" "${pomi_staged}/changelog.gz" DESTINATION share/doc/pomispt)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pomispt)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${POMI_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${POMI_PACKAGE_PREFIX}")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front desk and member management for sports centres")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "The desk program of a sports centre: members and cards, membership"
    "programs, check-in at the card reader, lockers, goods sales with receipts,"
    "payments, caller ID, reports, cash book, time sheets and backups, with a"
    "Korean user interface; with the maintenance utility PomiUtil and the admin"
    "tool pomiadmin."
    ""
    "Desk users belong to the group pomispt. The settings, the standalone"
    "database and the backups live in ${POMI_STATE_DIR}.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${POMI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the link lines do not show: the embedded engine (a plugin of the
# server core), gbak for desk backups in shared mode, Qt's Korean
# translations, the Korean font, and groupadd for postinst.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, firebird3.0-utils, qt6-translations-l10n, fonts-nanum, passwd")
# The PC that serves the other desks (pomiadmin server-setup) needs the server.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${pomi_packaging}/postinst;${pomi_packaging}/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
