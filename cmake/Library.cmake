# libQostra.so: every layer whole, with calls between them bound at link time.
get_property(layers GLOBAL PROPERTY QOSTRA_LAYERS)
list(TRANSFORM layers REPLACE "(.+)" "$<TARGET_OBJECTS:\\1>" OUTPUT_VARIABLE objects)

add_library(Qostra SHARED ${objects})
target_link_libraries(Qostra PRIVATE ${layers} INTERFACE qostra_headers)
target_link_options(Qostra PRIVATE LINKER:-Bsymbolic LINKER:--as-needed
                                   LINKER:--version-script=${CMAKE_CURRENT_LIST_DIR}/exports.map)
if(NOT QOSTRA_SANITIZE)
  target_link_options(Qostra PRIVATE LINKER:--no-undefined)
endif()
set_target_properties(Qostra PROPERTIES LINKER_LANGUAGE CXX LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/exports.map)
