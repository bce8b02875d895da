# Qostra/qostra_types.h, the C hosts' names for the type numbers, is made from the list while configuring, so that the
# two cannot part. Macros rather than one enumeration: C99 promises only 1,023 constants in one.
set(list ${CMAKE_CURRENT_LIST_DIR}/IfcTypeList.inc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
file(STRINGS ${list} rows REGEX "^ZEQ_IFC_TYPE\\(")

set(defines)
set(number 0)
foreach(row ${rows})
  string(REGEX REPLACE "^ZEQ_IFC_TYPE\\(([A-Za-z0-9_]+),.*" "\\1" name "${row}")
  string(TOUPPER ${name} upper)
  string(APPEND defines "#define QOSTRA_TYPE_${upper} ${number} /* ${name} */\n")
  math(EXPR number "${number} + 1")
endforeach()

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/include/Qostra/qostra_types.h @ONLY CONTENT [=[
/* Qostra: a name for each IFC type number that the records and callbacks of qostra.h take and give, in the ascending
 * order of the upper-case names; QOSTRA_TYPE_NONE and QOSTRA_TYPE_3D_MODEL are in qostra.h. A number stays the same in
 * later versions. Made from the library's own list of names when it was built. C99. */
#ifndef QOSTRA_QOSTRA_TYPES_H
#define QOSTRA_QOSTRA_TYPES_H

@defines@
#endif
]=])
