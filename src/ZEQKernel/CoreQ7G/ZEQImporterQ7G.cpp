/*
 * Keeps identifiers on kernel objects as string attributes under a fixed prompt, and moves models
 * between memory, files and streams. SetUid is the one place that writes an identifier; GetUid and
 * the CheckAttachUid methods decide whether it is called. The check of a model walks down through
 * assemblies, instances and solids to the faces. The stream methods work on a whole image in
 * memory, which the kernel's functions decode or produce.
 */
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "ZEQKernel/CoreQ7G/PropertiesNaming.h"
#include "ZEQKernel/CoreQ7G/PropertiesReading.h"
#include "ZEQKernel/UidGenerator.h"
#include "q7g/image/Image.h"

namespace ZEQ {
namespace {

std::vector<MbStringAttribute*> UidAttributes(const MbAttributeContainer& container) {
  std::vector<MbStringAttribute*> found;
  for (MbAttribute* attribute : container.GetAttributes(at_StringAttribute)) {
    // The cast relies on the list having been asked for string attributes only. The pointers are
    // borrowed from the container.
    if (attribute->GetPrompt() == Q7G::ZEQ_ITEM_UID) found.push_back(static_cast<MbStringAttribute*>(attribute));
  }
  return found;
}

// An attribute with an empty value does not count. CheckAttachUid then gets SetUid to fill the
// first such attribute, so no second one is added.
bool HasUid(const MbAttributeContainer& container) {
  return std::ranges::any_of(UidAttributes(container), [](const auto* uid) { return !uid->GetValue().empty(); });
}

// Declared ahead because the two overloads call each other: an assembly's items may be assemblies
// again.
bool CheckAttachUids(const std::vector<SPtr<MbItem>>& items);

bool CheckAttachUids(MbItem& item) {
  // The results are joined with &= and not with &&, which would stop at the first object without
  // an identifier and leave the rest without one.
  bool allHadOne = ImporterQ7G::CheckAttachUid(item);
  if (const auto* assembly = ItemAs<MbAssembly>(&item)) {
    allHadOne &= CheckAttachUids(assembly->GetItems());
  } else if (const auto* instance = ItemAs<MbInstance>(&item); instance && instance->GetItem()) {
    allHadOne &= CheckAttachUids(*instance->GetItem());
  } else if (const auto* solid = ItemAs<MbSolid>(&item)) {
    for (size_t i = 0; i < solid->GetFacesCount(); ++i) allHadOne &= ImporterQ7G::CheckAttachUid(*solid->GetFace(i));
  }
  return allHadOne;
}

bool CheckAttachUids(const std::vector<SPtr<MbItem>>& items) {
  bool allHadOne = true;
  for (const SPtr<MbItem>& item : items) allHadOne &= CheckAttachUids(*item);
  return allHadOne;
}

}  // namespace

ImporterQ7G::Q7GFormat ImporterQ7G::GetFormat(ModelFormat::Enum format) {
  switch (format) {
    case ModelFormat::STEP: return Q7GFormat::STEP;
    case ModelFormat::AsciiPointCloud: return Q7GFormat::PointCloud;
    case ModelFormat::Q7G: return Q7GFormat::Native;
    case ModelFormat::STL: return Q7GFormat::STL;
    case ModelFormat::VRML: return Q7GFormat::VRML;
    case ModelFormat::ACIS: return Q7GFormat::ACIS;
    case ModelFormat::PARASOLID: return Q7GFormat::Parasolid;
    case ModelFormat::IGES: return Q7GFormat::IGES;
    case ModelFormat::GRDECL: return Q7GFormat::GRDECL;
    case ModelFormat::JT: return Q7GFormat::JT;
    // A format with no counterpart in the kernel ends here.
    default: return Q7GFormat::Undefined;
  }
}

std::string ImporterQ7G::GetItemTypeName(MbeSpaceType type) { return Q7G::GetItemTypeName(type); }

PropertyList ImporterQ7G::ReadProperties(MbAttributeContainer& container) { return Q7G::ReadProperties(container); }

std::string ImporterQ7G::GetUid(MbAttributeContainer& container) {
  if (UidAttributes(container).empty()) SetUid(container, UidGenerator::New());
  // Looked up afresh, since the attribute may have been added just now.
  return UidAttributes(container).front()->GetValue();
}

bool ImporterQ7G::SetUid(MbAttributeContainer& container, const std::string& uid) {
  if (const auto attributes = UidAttributes(container); !attributes.empty()) {
    attributes.front()->SetValue(uid);
  } else {
    container.AddAttribute(std::make_unique<MbStringAttribute>(Q7G::ZEQ_ITEM_UID, uid));
  }
  return true;
}

bool ImporterQ7G::CheckAttachUid(MbAttributeContainer& container) {
  if (HasUid(container)) return true;
  SetUid(container, UidGenerator::New());
  return false;
}

bool ImporterQ7G::CheckAttachUid(MbAttributeContainer& container, const std::string& uid) {
  // An identifier that is already there is kept: SetUid runs only when HasUid is false.
  return !HasUid(container) && SetUid(container, uid);
}

bool ImporterQ7G::CheckAttachUid(MbModel& model) { return CheckAttachUids(model.GetItems()); }

bool ImporterQ7G::ImportModel(const std::string&, Q7GFormat, MbModel& model) {
  // With more than one item at the top, or a single one that is no assembly, the model stays as it
  // is.
  const MbAssembly* assembly = model.ItemsCount() == 1 ? ItemAs<MbAssembly>(model.GetItems().front().get()) : nullptr;
  if (!assembly) return true;
  // The items join the model before the assembly leaves it, because the assembly is only borrowed
  // from the model and its list is being walked. Only this one level is opened; an assembly among
  // the items stays whole.
  for (const SPtr<MbItem>& item : assembly->GetItems()) model.AddItem(item);
  model.DeleteItem(assembly);
  return true;
}

bool ImporterQ7G::ReadModel(const std::string& path, MbModel& model) { return ReadModelFile(path, model); }

bool ImporterQ7G::ReadModel(std::istream& input, MbModel& model) {
  constexpr std::streamsize kBlockSize = 1 << 16;
  std::vector<char> image;
  while (input) {
    const size_t size = image.size();
    image.resize(size + kBlockSize);
    // Shrinks the image to what was really read. A stream of 100000 bytes gives 65536 and then
    // 34464; that short read sets the end flag and stops the loop.
    image.resize(size + static_cast<size_t>(input.read(&image[size], kBlockSize).gcount()));
  }
  // The short last read sets the fail flag as well, so success is told by the end flag and not by
  // the state as a whole.
  return input.eof() && !input.bad() && ReadModelItems(image, model);
}

bool ImporterQ7G::WriteModel(const std::string& path, const MbModel& model) { return WriteModelFile(path, model); }

bool ImporterQ7G::WriteModel(std::ostream& output, const MbModel& model) {
  const std::vector<char> image = WriteModelItems(model);
  // An empty image stands for a model that could not be written, and nothing goes to the stream.
  return !image.empty() && output.write(image.data(), std::ssize(image)).good();
}

}  // namespace ZEQ
