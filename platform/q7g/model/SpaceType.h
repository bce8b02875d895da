#pragma once

#include <cstdint>

// The kinds of item. The codes are stored in model images.
enum MbeSpaceType : int32_t {
  st_Solid = 505,
  st_Instance = 506,
  st_Assembly = 507,
  st_Mesh = 508,
  st_SpaceInstance = 509,
  st_PlaneInstance = 510,
  st_Collection = 511,
};
