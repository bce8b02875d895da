#pragma once

#include "q7g/image/Image.h"
#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"

// The solid as it comes back from a host's storage; null if it does not.
inline SPtr<MbSolid> ThroughImage(const SPtr<MbSolid>& solid) {
  MbModel written, read;
  written.AddItem(solid);
  if (!ReadModelItems(WriteModelItems(written), read) || read.ItemsCount() != 1) return nullptr;
  return SPtr<MbSolid>(ItemAs<MbSolid>(read.GetItems().front().get()));
}
