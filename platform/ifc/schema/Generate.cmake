# The classes are generated while configuring, so that they exist before anything is compiled or analysed.
set(generated ${PROJECT_BINARY_DIR}/generated/ifc)
execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/generate.py ${generated}
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB inputs ${CMAKE_CURRENT_LIST_DIR}/*.py ${CMAKE_CURRENT_LIST_DIR}/*.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${inputs})
target_sources(ifc PRIVATE ${generated}/Tables.cpp)
