#pragma once

#include "Qostra/Host/HostCall.h"

namespace Qostra {

// Lets the host fill a holder through `get`, and returns what `convert` copies out of it. Once `get` has returned,
// the host gets the holder back through `release` whatever happens but a fault in its code.
template <class Holder, class Get, class Convert>
auto ReadFromHost(const Holder& initial, Get get, Convert convert, void (*release)(Holder**)) {
  // The callbacks are given the pointer's address, so the holder to free is the one that it designates in the end.
  struct Owner {
    ~Owner() { delete holder; }
    Holder* holder;
  } owner{new Holder(initial)};
  Holder* const made = owner.holder;
  // After a fault, the host's code may have left anything there: free only this function's own holder.
  const auto ask = [&](const auto& call) {
    try {
      InHost(call);
    } catch (const HostFault&) {
      if (owner.holder != made) owner.holder = nullptr;
      throw;
    }
  };

  ask([&] { get(&owner.holder); });
  decltype(convert(initial)) result{};
  try {
    if (owner.holder) result = convert(*owner.holder);
  } catch (...) {
    ask([&] { release(&owner.holder); });
    throw;
  }
  ask([&] { release(&owner.holder); });
  return result;
}

}  // namespace Qostra
