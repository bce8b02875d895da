#pragma once

namespace Qostra {

// Lets the host fill a holder through `get`, and returns what `convert` copies out of it. Once `get` has returned,
// the host gets the holder back through `release` whatever happens.
template <class Holder, class Get, class Convert>
auto ReadFromHost(const Holder& initial, Get get, Convert convert, void (*release)(Holder**)) {
  // The callbacks are given the pointer's address, so the holder to free is the one that it designates in the end.
  struct Owner {
    ~Owner() { delete holder; }
    Holder* holder;
  } owner{new Holder(initial)};

  get(&owner.holder);
  decltype(convert(initial)) result{};
  try {
    if (owner.holder) result = convert(*owner.holder);
  } catch (...) {
    release(&owner.holder);
    throw;
  }
  release(&owner.holder);
  return result;
}

}  // namespace Qostra
