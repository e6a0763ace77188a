# Builds two files as picker/ is built: one that includes a public header of
# desktop/, which must compile, and one that includes a backend's, which must
# not. Run by ctest with -DBUILD_DIR=...
foreach(target IN ITEMS picker_includes_public_header picker_includes_backend_header)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${target}_status ${status})
    set(${target}_output "${output}")
endforeach()
if(NOT picker_includes_public_header_status EQUAL 0)
    message(FATAL_ERROR "a public header of desktop/ did not compile as picker/ is compiled:\n"
        "${picker_includes_public_header_output}")
endif()
if(picker_includes_backend_header_status EQUAL 0)
    message(FATAL_ERROR "a backend's header compiled as picker/ is compiled")
endif()
if(NOT picker_includes_backend_header_output MATCHES "x11_window_system.h")
    message(FATAL_ERROR "the backend's header failed for another reason:\n"
        "${picker_includes_backend_header_output}")
endif()
message(STATUS "picker/ sees desktop's public headers and no backend's")
