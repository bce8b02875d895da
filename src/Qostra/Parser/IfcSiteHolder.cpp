/*
 * Gives a site a second GlobalId, each character moved five places along the alphabet, and builds
 * the structure record that carries it; `setRealGlobalId` must run first.
 */
#include "Qostra/Parser/IfcSiteHolder.h"

#include "ZEQKernel/UidGenerator.h"

namespace Qostra {

void IfcSiteHolder::setRealGlobalId(const std::string& globalId) {
  // Hosts have stored the GlobalIds that this gives.
  constexpr int kShift = 5;
  realGlobalId = globalId;
  fakeGlobalId = shift(globalId, kShift);
}

IfcStructure IfcSiteHolder::getFakeIfcStructure(const IfcObjectDefinition* object,
                                                const std::string& parentGlobalId) const {
  auto record = std::make_unique<ifcapi::TIfcStructImpl>(object, nullptr);
  record->GlobalId = fakeGlobalId;
  return {.parentGlobalId = parentGlobalId, .structure = ifcapi::TIfcStructure(std::move(record))};
}

std::string shift(const std::string& text, int amount) {
  const std::vector<char> alphabet(ZEQ::kGlobalIdAlphabet.begin(), ZEQ::kGlobalIdAlphabet.end());
  const auto size = std::ssize(alphabet);
  std::string shifted;
  for (const char character : text) {
    // In an alphabet of 64, position 62 becomes 67 and wraps to 3. A character outside the
    // alphabet starts at -1, so a shift of 5 puts it at 4.
    std::ptrdiff_t position = std::ptrdiff_t{index_of(alphabet, character)} + amount;
    if (position >= size) {
      position -= size;
    } else if (position < 0) {
      position += size;
    }
    shifted += alphabet.at(position);
  }
  return shifted;
}

}  // namespace Qostra
