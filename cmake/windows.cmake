# The windows preset's toolchain: Debian's MinGW-w64 and the Qt for Windows
# that scripts/build-qt-windows.sh builds, found in its cache
# (${XDG_CACHE_HOME:-~/.cache}/swatchling/qt-windows) unless
# SWATCHLING_QT_WINDOWS names another prefix; with the host tools (moc, rcc,
# uic) of the same Qt, built beside it (host/ next to the prefix), or else
# the system's own.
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

if(NOT SWATCHLING_QT_HOST)
    get_filename_component(SWATCHLING_QT_HOST ${SWATCHLING_QT_WINDOWS}/../host ABSOLUTE)
    if(NOT EXISTS ${SWATCHLING_QT_HOST}/lib/cmake/Qt6HostInfo)
        set(SWATCHLING_QT_HOST /usr)
    endif()
endif()
set(SWATCHLING_QT_HOST ${SWATCHLING_QT_HOST} CACHE PATH "The host tools of the Qt for Windows")
set(QT_HOST_PATH ${SWATCHLING_QT_HOST})
if(EXISTS ${SWATCHLING_QT_HOST}/lib/cmake/Qt6HostInfo)
    set(QT_HOST_PATH_CMAKE_DIR ${SWATCHLING_QT_HOST}/lib/cmake)
else()
    set(QT_HOST_PATH_CMAKE_DIR ${SWATCHLING_QT_HOST}/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
endif()
