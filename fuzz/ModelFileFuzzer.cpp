// A STEP, IGES, VRML or STL file, told apart by its first bytes. Whatever is read is meshed too.

#include <cstdint>

#include "q7g/exchange/IgesReader.h"
#include "q7g/exchange/StepReader.h"
#include "q7g/exchange/Stl.h"
#include "q7g/exchange/VrmlReader.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/model/Model.h"

namespace {

using namespace q7g::exchange;

// A few bytes can rightly place a part millions of times, which would only slow the search.
constexpr int kEnoughItems = 50;

void MeshSome(const MbItem* item, int& itemsLeft) {
  if (!item || --itemsLeft < 0) return;
  if (const auto* assembly = ItemAs<MbAssembly>(item)) {
    for (const SPtr<MbItem>& member : assembly->GetItems()) MeshSome(member.get(), itemsLeft);
  } else if (const auto* instance = ItemAs<MbInstance>(item)) {
    MeshSome(instance->GetItem().get(), itemsLeft);
  } else {
    MbMesh mesh;
    CalculateMesh(*item, {MbStepData::kByAngle, 0}, {}, mesh);
  }
}

bool IsIges(std::string_view content) {
  constexpr size_t kSectionColumn = 72;
  return content.size() > kSectionColumn && content[kSectionColumn] == 'S';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const auto read = content.starts_with("ISO") ? ReadStep
                    : content.starts_with('#') ? ReadVrml
                    : IsIges(content)          ? ReadIges
                                               : ReadStl;
  try {
    int itemsLeft = kEnoughItems;
    for (const SPtr<MbItem>& item : read(content)) MeshSome(item.get(), itemsLeft);
  } catch (const FormatError&) {
  }
  return 0;
}
