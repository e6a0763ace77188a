# The windows preset's toolchain: Debian's MinGW-w64 and the Qt for Windows
# that scripts/build-qt-windows.sh builds, found in its cache
# (${XDG_CACHE_HOME:-~/.cache}/swatchling/qt-windows) unless
# SWATCHLING_QT_WINDOWS names another prefix.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

if(NOT SWATCHLING_QT_WINDOWS)
    if(DEFINED ENV{SWATCHLING_QT_WINDOWS})
        set(SWATCHLING_QT_WINDOWS $ENV{SWATCHLING_QT_WINDOWS})
    elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(SWATCHLING_QT_WINDOWS $ENV{XDG_CACHE_HOME}/swatchling/qt-windows/prefix)
    else()
        set(SWATCHLING_QT_WINDOWS $ENV{HOME}/.cache/swatchling/qt-windows/prefix)
    endif()
endif()
set(SWATCHLING_QT_WINDOWS ${SWATCHLING_QT_WINDOWS} CACHE PATH "The Qt for Windows")
list(PREPEND CMAKE_FIND_ROOT_PATH ${SWATCHLING_QT_WINDOWS})
