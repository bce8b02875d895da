# qostra_layer(<target> <folder> [USES <layers>...] [LINKS <third-party libraries>...])
# Makes one folder a target. USES names the layers that it may include; LINKS stays private to it.
function(qostra_layer target folder)
  cmake_parse_arguments(ARG "" "" "USES;LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC qostra_headers ${ARG_USES} PRIVATE ${ARG_LINKS})
    set_property(GLOBAL APPEND PROPERTY QOSTRA_LAYERS ${target})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE qostra_headers ${ARG_USES})
  endif()
endfunction()

add_library(qostra_headers INTERFACE)
target_include_directories(qostra_headers INTERFACE ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/include
                                                    ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/platform
                                                    ${PROJECT_BINARY_DIR}/generated)
