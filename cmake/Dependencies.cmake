find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(FastFloat REQUIRED)
find_package(pugixml REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Open CASCADE's own CMake package asks for its viewers and their dependencies; only the toolkits are needed here.
find_path(OCCT_INCLUDE_DIR Standard.hxx PATH_SUFFIXES opencascade REQUIRED)
function(occt_toolkits target)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} INTERFACE ${OCCT_INCLUDE_DIR})
  foreach(toolkit ${ARGN})
    find_library(OCCT_${toolkit} ${toolkit} REQUIRED)
    target_link_libraries(${target} INTERFACE ${OCCT_${toolkit}})
  endforeach()
endfunction()
occt_toolkits(OCCT::Modeling TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim TKBO
              TKShHealing)
occt_toolkits(OCCT::Exchange TKXSBase TKSTEP TKIGES)
# For the benchmark that compares the kernels.
occt_toolkits(OCCT::Meshing TKMesh)
