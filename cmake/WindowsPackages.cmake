# The Windows packages: a portable zip and an NSIS installer for 64-bit
# Windows, each a folder with swatchling.exe and everything it loads that is
# not part of Windows: Qt's libraries and plugins (linked dynamically, under
# the LGPL), the MinGW-w64 runtime, and the licence texts.

# Qt's libraries beside the program; its platform and style plugins in the
# folders beside the program where Qt looks for them.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The compiler's runtime, as Debian's MinGW-w64 packages ship it.
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
    endif()
    file(REAL_PATH "${path}" path)
    install(FILES ${path} DESTINATION .)
endforeach()

# Ours, and those of Qt and the code it bundles, which
# scripts/build-qt-windows.sh keeps beside the Qt it builds.
get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
if(NOT EXISTS "${qt_prefix}/licenses/LGPL-3.0-only.txt")
    message(FATAL_ERROR "No Qt licence texts in ${qt_prefix}/licenses: "
        "build the Qt for Windows with scripts/build-qt-windows.sh")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME Swatchling-MIT.txt)
install(DIRECTORY ${qt_prefix}/licenses/ DESTINATION licenses/Qt)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_FILE_NAME swatchling-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Swatchling)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Swatchling)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# The installer itself is a 64-bit program: Windows runs it natively, it
# installs into the 64-bit Program Files and registry, and Wine's 64-bit
# loader runs it too.
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "-XTarget amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Swatchling)
set(CPACK_NSIS_DISPLAY_NAME Swatchling)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/data/windows/swatchling.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/data/windows/swatchling.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME swatchling.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A Start-menu entry for the program, which sits at the top of its folder.
set(CPACK_PACKAGE_EXECUTABLES swatchling Swatchling)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
include(CPack)
