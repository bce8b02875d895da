/*
 * Groups the host's callbacks into plain structs of function pointers, so that a set of them
 * travels as one value. The structs own nothing and check nothing themselves: IsComplete tells
 * whether a table may be used, by viewing its members as one array.
 */
#pragma once

#include <algorithm>
#include <array>
#include <bit>

#include "Qostra/qostra.h"

// The host's callbacks, in the order in which the C functions take them.
namespace Qostra {

struct BimObjectStorage {
  QostraAddNode add;
  QostraUpdateNode update;
  QostraRemoveNodes remove;
  QostraAddMesh addMesh;
  QostraSetAttribute setAttribute;
  QostraSetGeoData setGeoData;
};

struct IfcBimSolidStorage {
  QostraStoreSolid storeSolid;
  QostraRemoveSolid removeSolid;
  QostraGetSolid getSolid;
  QostraGetSolidsByIds getSolidsByIds;
  QostraGetAllSolids getAllSolids;
  QostraGetSolidsByTypes getSolidsByTypes;
  QostraGetAllBoxes getAllBoxes;
  QostraGetBoxesByTypes getBoxesByTypes;
  QostraSetProperty setProperty;
  QostraGetProperty getProperty;
  QostraReleaseSolid releaseSolid;
  QostraReleaseSolidList releaseSolidList;
  QostraReleaseSolidArray releaseSolidArray;
  QostraReleaseBoxList releaseBoxList;
};

struct BimCollisionDetectionContext {
  // The getters for the first and the second model share a type, so swapping them would still
  // compile.
  QostraGetModelType getFirstModelType;
  QostraGetModelType getSecondModelType;
  QostraGetModelPlacement getFirstModelPlacement;
  QostraGetModelPlacement getSecondModelPlacement;
  QostraCollisionProgress progress;
  QostraReportCollision reportCollision;
  QostraReleaseModelPlacement releaseModelPlacement;
};

// A table is used only when every one of its callbacks is set.
template <class Table>
bool IsComplete(const Table& table) {
  using Callback = void (*)();
  // This needs a table made solely of function pointers: with 8-byte pointers, seven members take
  // 56 bytes and become an array of 7. A data member of pointer size would be read as a callback
  // too.
  const auto callbacks = std::bit_cast<std::array<Callback, sizeof(Table) / sizeof(Callback)>>(table);
  return std::ranges::find(callbacks, nullptr) == callbacks.end();
}

}  // namespace Qostra
