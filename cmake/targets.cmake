# tarn_library(<folder> [PUBLIC <libraries>...] [PRIVATE <libraries>...])
#
# Makes one static library of everything below a folder of src/; engine/base becomes engine_base. A schema x.fbs is
# compiled into the header <its folder>/x_generated.h.
function(tarn_library folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
    string(REPLACE "/" "_" name ${folder})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${arg_PUBLIC})
        return()
    endif()

    file(GLOB_RECURSE schemas CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.fbs)
    foreach(schema IN LISTS schemas)
        string(REGEX REPLACE "\\.fbs$" "_generated.h" header ${CMAKE_CURRENT_BINARY_DIR}/${schema})
        cmake_path(GET header PARENT_PATH destination)
        add_custom_command(OUTPUT ${header} DEPENDS ${schema}
                           COMMAND ${FLATC} --cpp -o ${destination} ${CMAKE_CURRENT_SOURCE_DIR}/${schema})
        list(APPEND sources ${header})
    endforeach()

    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_include_directories(${name} SYSTEM PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()
