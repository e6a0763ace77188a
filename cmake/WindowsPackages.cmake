# The Windows packages: a portable zip and an NSIS installer for 64-bit
# Windows, each a folder with swatchling.exe and everything it loads that is
# not part of Windows: Qt's libraries and plugins (linked dynamically, under
# the LGPL), the MinGW-w64 runtime, and the licence texts.

# Qt's libraries beside the program; its platform and style plugins in the
# folders beside the program where Qt looks for them. The native Windows
# style is the plugin qmodernwindowsstyle where Qt has it (since 6.7, with
# the Windows 11 style) and qwindowsvistastyle where it has not.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    DESTINATION .)
if(NOT TARGET Qt6::QWindowsIntegrationPlugin)
    message(FATAL_ERROR "The Qt for Windows in ${SWATCHLING_QT_WINDOWS} has no Windows platform plugin")
endif()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
set(SWATCHLING_WINDOWS_STYLE)
foreach(style IN ITEMS QModernWindowsStylePlugin QWindowsVistaStylePlugin)
    if(TARGET Qt6::${style})
        set(SWATCHLING_WINDOWS_STYLE Qt6::${style})
        break()
    endif()
endforeach()
if(NOT SWATCHLING_WINDOWS_STYLE)
    message(FATAL_ERROR "The Qt for Windows in ${SWATCHLING_QT_WINDOWS} has no Windows style plugin")
endif()
install(FILES $<TARGET_FILE:${SWATCHLING_WINDOWS_STYLE}> DESTINATION styles)

# The compiler's runtime, as Debian's MinGW-w64 packages ship it, without
# the debugging symbols that make up most of their size: the one Qt was
# built with where it sits beside Qt's DLLs (scripts/build-qt-windows.sh puts
# it there; Qt's DLLs need it, and it serves a program built with an earlier
# compiler too), else this compiler's own.
get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
set(runtime)
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    if(EXISTS ${qt_prefix}/bin/${dll})
        set(path ${qt_prefix}/bin/${dll})
    else()
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
    endif()
    file(REAL_PATH "${path}" path)
    set(stripped ${PROJECT_BINARY_DIR}/runtime/${dll})
    add_custom_command(OUTPUT ${stripped}
        COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${stripped} ${path}
        DEPENDS ${path}
        VERBATIM)
    list(APPEND runtime ${stripped})
endforeach()
add_custom_target(windows_runtime ALL DEPENDS ${runtime})
install(FILES ${runtime} DESTINATION .)
set(CPACK_STRIP_FILES ON)

# The licence texts: ours; Qt's LGPL with the GPL it adds to; and Debian's
# record of Qt's authors and licences, which holds the notices of the code
# Qt bundles. scripts/build-qt-windows.sh keeps them beside the Qt it builds.
set(qt_licenses ${qt_prefix}/licenses)
if(NOT EXISTS "${qt_licenses}/LGPL-3.0-only.txt" OR NOT EXISTS "${qt_licenses}/debian-copyright")
    message(FATAL_ERROR "No Qt licence texts in ${qt_licenses}: "
        "build the Qt for Windows with scripts/build-qt-windows.sh")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME Swatchling-MIT.txt)
install(FILES ${qt_licenses}/LGPL-3.0-only.txt ${qt_licenses}/GPL-3.0-only.txt
    DESTINATION licenses/Qt)
install(FILES ${qt_licenses}/debian-copyright DESTINATION licenses/Qt RENAME copyright.txt)

# Files shipped beside the program in this build alone: the upgrade test's
# earlier build ships one that its successor no longer ships.
set(SWATCHLING_WINDOWS_EXTRA_FILES "" CACHE STRING
    "Further files to ship beside swatchling.exe (for tests)")
if(SWATCHLING_WINDOWS_EXTRA_FILES)
    install(FILES ${SWATCHLING_WINDOWS_EXTRA_FILES} DESTINATION .)
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(SWATCHLING_WINDOWS_PACKAGE swatchling-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${SWATCHLING_WINDOWS_PACKAGE})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Swatchling)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Swatchling)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# The installer itself is a 64-bit program: Windows runs it natively, it
# installs into the 64-bit Program Files and registry, and Wine's 64-bit
# loader runs it too. Its script is the project's own template
# (cmake/nsis/NSIS.template.in): for everyone or for the current user alone,
# and in place of an earlier install.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
set(CPACK_NSIS_PACKAGE_NAME Swatchling)
set(CPACK_NSIS_DISPLAY_NAME Swatchling)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/data/windows/swatchling.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/data/windows/swatchling.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME swatchling.exe)
# A Start-menu entry for the program, which sits at the top of its folder.
set(CPACK_PACKAGE_EXECUTABLES swatchling Swatchling)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
include(CPack)
