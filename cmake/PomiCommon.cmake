# One interface target carrying the language standard, warnings and Qt defines.
# Every library and program of the project links it.

set(CMAKE_AUTOMOC ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()
# Line tables are enough for a backtrace with file and line; full debug
# information costs a third of every compile and most of every link. Flags
# given on the command line are kept.
if(CMAKE_CXX_FLAGS_RELWITHDEBINFO STREQUAL "-O2 -g -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING "Flags of RelWithDebInfo builds" FORCE)
endif()
option(POMI_WERROR "Treat compiler warnings as errors (the scripts' builds)" OFF)

set(POMI_QT_COMPONENTS Core Network)
if(POMI_WITH_GUI)
    list(APPEND POMI_QT_COMPONENTS Gui Widgets PrintSupport Multimedia Svg Charts)
endif()
list(APPEND POMI_QT_COMPONENTS SerialPort)
find_package(Qt6 6.4 REQUIRED COMPONENTS ${POMI_QT_COMPONENTS})
find_package(OpenSSL REQUIRED)

# firebird-dev ships neither a CMake nor a pkg-config file.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
find_library(FIREBIRD_CLIENT_LIBRARY NAMES fbclient REQUIRED)
add_library(Firebird::Client UNKNOWN IMPORTED)
set_target_properties(Firebird::Client PROPERTIES
    IMPORTED_LOCATION "${FIREBIRD_CLIENT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${FIREBIRD_INCLUDE_DIR}")

add_library(pomi_common INTERFACE)
target_compile_features(pomi_common INTERFACE cxx_std_20)
target_compile_options(pomi_common INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wformat=2 -Werror=return-type)
if(POMI_WERROR)
    target_compile_options(pomi_common INTERFACE -Werror)
endif()
# lld links in a fraction of the default linker's time (Debian package lld).
find_program(POMI_LLD ld.lld)
if(POMI_LLD)
    target_link_options(pomi_common INTERFACE -fuse-ld=lld)
endif()
target_compile_definitions(pomi_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_STRICT_ITERATORS
    QT_NO_FOREACH
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)

# Zint draws the barcodes of member cards and goods labels.
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY NAMES zint REQUIRED)
add_library(Zint::Zint UNKNOWN IMPORTED)
set_target_properties(Zint::Zint PROPERTIES
    IMPORTED_LOCATION "${ZINT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${ZINT_INCLUDE_DIR}")

# libxlsxwriter writes the spreadsheet exports of the lists.
find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
find_library(XLSXWRITER_LIBRARY NAMES xlsxwriter REQUIRED)
add_library(XlsxWriter::XlsxWriter UNKNOWN IMPORTED)
set_target_properties(XlsxWriter::XlsxWriter PROPERTIES
    IMPORTED_LOCATION "${XLSXWRITER_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${XLSXWRITER_INCLUDE_DIR}")

# liborcus reads the workbooks of the member import.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORCUS REQUIRED IMPORTED_TARGET liborcus-0.17)

# libzip writes and reads the local backup archives (AES-256). Found by hand:
# Debian's package config names tools that are in another package.
find_path(LIBZIP_INCLUDE_DIR zip.h REQUIRED)
find_library(LIBZIP_LIBRARY NAMES zip REQUIRED)
add_library(LibZip::Zip UNKNOWN IMPORTED)
set_target_properties(LibZip::Zip PROPERTIES
    IMPORTED_LOCATION "${LIBZIP_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${LIBZIP_INCLUDE_DIR}")

# libcurl sends backups to FTP servers.
find_package(CURL REQUIRED)
