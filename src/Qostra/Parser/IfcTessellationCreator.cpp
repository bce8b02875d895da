/*
 * Turns one structure or element into mesh references with colours and placements, sends the
 * meshes to the storage and hands its solids over in one call. The translator composes the object
 * into instances, and an instance goes one of three ways: cut for this object alone, first use of
 * an item, or later use of an item already sent. The job keeps by item id what later uses need
 * (colours, origins, solid images, failure states), so objects that share items must share the
 * job. Errors gather in `errors`, one object at a time, and end up in its result state.
 */
#include "Qostra/Parser/IfcTessellationCreator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

#include "Qostra/Interfaces/HostFault.h"
#include "Qostra/Interfaces/IfcSolidStorage.h"
#include "Qostra/Parser/FarPlacement.h"
#include "Qostra/Parser/IfcStorage.h"
#include "Qostra/qostra.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolid.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTranslator.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcStructure.h"
#include "q7g/booleans/Booleans.h"
#include "q7g/model/Solid.h"

namespace Qostra {
namespace {

using ZEQ::Tessellation;

constexpr int kAxes = 3;
// Each Boolean that needs Open CASCADE stops after ten seconds, so that openings and clippings without number would
// hold the job for hours. All of one object's together take no longer than this.
constexpr std::chrono::seconds kBooleanTimePerObject{20};

template <class Object>
unsigned ContextFor(const Object& object, unsigned jobContextId) {
  return ifcapi::ChooseGeometryContext({object.RepresentationBegin(), object.RepresentationEnd()}, jobContextId);
}

// False for null. A mesh without bytes of its own counts when it has children, whose own content
// is not looked at.
bool HasContent(const std::shared_ptr<Tessellation>& mesh) {
  return mesh && (mesh->GetByteSize() != 0 || !mesh->children.empty());
}

// NaN and infinity fail too, since a comparison with NaN is false.
bool FitsFloats(std::span<const double> values) {
  return std::ranges::all_of(values, [](double value) { return std::abs(value) <= std::numeric_limits<float>::max(); });
}

// The ratio is limited first because converting a float beyond the range of int is undefined.
// Ratios below 0 or above 1 pass through, and the cast drops the fraction.
int ToComponent(float ratio) {
  constexpr float kLargestRatio = 1e6;
  return static_cast<int>(std::clamp(ratio, -kLargestRatio, kLargestRatio) * IfcColor::kFull);
}

// The matrix goes row by row.
MbCartPoint3D Project(const MbCartPoint3D& point, const std::array<double, 16>& matrix) {
  const auto row = [&](int first) {
    return matrix[first] * point.x + matrix[first + 1] * point.y + matrix[first + 2] * point.z + matrix[first + 3];
  };
  // The weight is 1 for a matrix whose last row is 0 0 0 1, and the division then changes nothing.
  // The translation stands at 3, 7 and 11.
  const double weight = row(12);
  return {row(0) / weight, row(4) / weight, row(8) / weight};
}

bool IsAtOrigin(const std::array<double, 3>& point) { return point == std::array<double, 3>{}; }

// The meshes in which a mesh is sent: its children, or itself.
std::vector<std::shared_ptr<Tessellation>> PartsOf(const std::shared_ptr<Tessellation>& mesh) {
  if (mesh->children.empty()) return {mesh};
  return mesh->children;
}

// The nearest float that is not below the value by more than the noise of a rotation.
double RoundedUp(double value) {
  constexpr double kNoise = 1e-9;
  const auto rounded = static_cast<float>(value);
  // For 0.7 the nearest float is about 0.69999999, too far below, so the next one, about
  // 0.70000005, is returned. For 1.0000000005 the nearest is 1, which lies within the noise and
  // stays.
  return rounded >= value - kNoise ? rounded : std::nextafter(rounded, HUGE_VALF);
}

}  // namespace

IfcTessellationCreator::IfcTessellationCreator(std::shared_ptr<ifcapi::IfcTranslator> translator,
                                               TessellationCreatorParams params, std::shared_ptr<IfcStorage> storage,
                                               std::shared_ptr<IfcSolidStorage> solidStorage, bool checkSolids)
    : m_translator(std::move(translator)),
      m_solidStorage(std::move(solidStorage)),
      m_storage(std::move(storage)),
      m_checkSolids(checkSolids),
      m_params(std::move(params)) {
  // Reads the member, because `params` has been moved from.
  m_tessellator.SetDeviation(m_params.tessellationOptimizationParams.deviation);
}

template <class Compose>
std::vector<IfcTessellationCreator::Instance> IfcTessellationCreator::CreateInstances(Object& object,
                                                                                      bool hasRepresentation,
                                                                                      const Compose& compose) {
  // Emptied before the early return, so that `Finish` does not count the errors of the object
  // before.
  errors.clear();
  if (!hasRepresentation || IsIgnoredType(object.type)) {
    object.result.state = hasRepresentation ? QOSTRA_STATE_NOT_DRAWN : QOSTRA_STATE_NO_REPRESENTATION;
    return {};
  }
  m_translator->ClearErrors();
  m_translator->logErrors = true;
  std::vector<Instance> instances = compose();
  // The translator serves one object after another. Because its errors were cleared just before
  // `compose`, what is found here belongs to this object.
  if (m_translator->ErrorBegin() != m_translator->ErrorEnd()) object.result.state = QOSTRA_STATE_TRANSLATION_ERRORS;
  return instances;
}

// Nothing is caught here: an exception from a structure's geometry leaves the method, where an
// element's may become an error in its state.
TessellationResult IfcTessellationCreator::CreateTessellation(const ifcapi::TIfcStructureInterface& structure,
                                                              TessellationJob& job) {
  Object object{job, structure.ifcType(), structure.globalId(), true};
  const std::vector<Instance> instances = CreateInstances(object, structure.HasRepresentation(), [&] {
    return m_translator->CreateStructureComposition(structure, ContextFor(structure, job.contextId), job.styles);
  });
  CreateTessellationsBase(instances, object);
  return Finish(object);
}

TessellationResult IfcTessellationCreator::CreateTessellation(const ifcapi::TIfcElement& element,
                                                              TessellationJob& job) {
  Object object{job, element.ifcType(), element.globalId(), element.IsUniq()};
  // Composing stands outside the `try` below, so an exception from it leaves the method.
  const std::vector<Instance> instances = CreateInstances(object, element.HasRepresentation(), [&] {
    return m_translator->CreateElementComposition(element, ContextFor(element, job.contextId), true, job.styles);
  });
  const auto addException = [&](const char* message) {
    errors.push_back({QOSTRA_STATE_EXCEPTION, "1> Q7G Exception '" + object.globalId + ' ' + message});
  };
  try {
    CreateTessellationsBase(instances, object);
  } catch (const HostFault&) {
    // Has to be caught ahead of the general handlers, which would turn it into an error of this
    // one element and let the job go on.
    throw;
  } catch (const std::bad_alloc&) {
    // The next element would fail as well, and the job that skipped them all would seem to have succeeded.
    throw;
  } catch (const std::exception& exception) {
    addException(exception.what());
  } catch (...) {
    addException("");
  }
  // Also reached after a caught exception, so the meshes and solids of the instances that came
  // before it are still returned and stored.
  return Finish(object);
}

void IfcTessellationCreator::CreateTessellationsBase(const std::vector<Instance>& instances, Object& object) {
  const BooleanBudget budget(kBooleanTimePerObject);
  m_tessellator.parameters.millimetresPerUnit = object.job.scale;
  // Only an object of several instances can meet one of its own items again.
  object.keepsOwnImages = instances.size() > 1;
  for (const Instance& instance : instances) {
    // An instance whose scaled placement does not fit floats is left out with a state, and the
    // object's other instances go on.
    if (!FitsFloats(ScalePlacement(instance.placement, object.job.scale))) {
      object.result.state |= QOSTRA_STATE_TRANSLATION_ERRORS;
    } else if (!instance.globalId.empty()) {
      // Tested before the sent ids: the item may have been sent uncut for another object, and that
      // mesh would show this one without its holes.
      AddCutInstance(instance, object);
    } else if (object.job.sentMeshIds.contains(instance.id)) {
      AddLaterInstance(instance, object);
    } else {
      AddFirstInstance(instance, object);
    }
  }
  // Then a solid lacks a cut, or an item its solid.
  if (budget.WasReached()) {
    errors.push_back({QOSTRA_STATE_TRANSLATION_ERRORS, "1> The Booleans of '" + object.globalId + "' took too long"});
  }
}

// Its holes are its own, so it shares nothing with other uses of its item.
void IfcTessellationCreator::AddCutInstance(const Instance& instance, Object& object) {
  const ItemGeometry geometry = CreatePlacedGeometry(instance, object);
  object.result.state |= StateOf(geometry);
  ProcessSolid(ImageOf(geometry), instance, object);
  // The solid has been taken by now, so an object can store a solid for which it has no mesh.
  if (!HasContent(geometry.tessellation)) return;
  // `PlaceReference` draws the ids of its far copies from the same counter, so the two kinds
  // cannot get the same id.
  const unsigned meshId = object.job.nextOwnMeshId++;
  AddReferences(meshId, SendMesh(meshId, NearItsUse(geometry.tessellation, instance, object), object), instance,
                object);
}

void IfcTessellationCreator::AddFirstInstance(const Instance& instance, Object& object) {
  TessellationJob& job = object.job;
  // An item that gave no solid before may still give a curve.
  const auto failure = job.meshlessStates.find(instance.id);
  // An entry gets here when the earlier try gave a null tessellation. An empty but existing one
  // was listed as sent and goes to `AddLaterInstance`.
  if (failure != job.meshlessStates.end() && !IsThinBar(object.type, instance)) {
    object.result.state |= failure->second;
    return;
  }

  const ItemGeometry geometry = CreatePlacedGeometry(instance, object);
  const int state = StateOf(geometry);
  object.result.state |= state;

  SolidImage image = ImageOf(geometry);
  const bool mayRecur = !object.uniqueItems && !instance.isSoleUse;
  // An empty image is kept even for an item that should not recur: it tells `AddLaterInstance`
  // that there is no solid, so that the geometry is not made again to find out.
  const bool isKept = m_solidStorage && (mayRecur || image.bytes.empty());
  if (isKept) job.meshSolids[instance.id] = image;
  // Taken before `ProcessSolid`, which is given the image and appends its bytes: with two buffers
  // there already, this one will stand at index 2.
  const std::pair own{object.solidData.buffers.size(), image.box};
  // `ProcessSolid` comes first in the condition so that it runs in any case. When it returns false
  // no buffer was added, and the index would point at nothing.
  if (ProcessSolid(std::move(image), instance, object) && !isKept && object.keepsOwnImages) {
    object.ownImages.emplace(instance.id, own);
  }

  if (HasContent(geometry.tessellation)) {
    const std::shared_ptr<Tessellation> mesh = NearItsUse(geometry.tessellation, instance, object);
    // Its later far uses may need vertices of their own, moved from the mesh as made, not again from the moved one.
    const bool isFar = mesh != geometry.tessellation || m_tessellator.parameters.isPlacedFar;
    if (isFar && (mayRecur || object.keepsOwnImages)) {
      job.farParts[instance.id] = PartsOf(geometry.tessellation);
    }
    PartColors parts = SendMesh(instance.id, mesh, object);
    AddReferences(instance.id, parts, instance, object);
    // No entry means that the mesh went out whole, or that there is no storage; `AddLaterInstance`
    // then passes an empty list.
    if (!parts.empty()) job.meshColors[instance.id] = std::move(parts);
    // A thin bar may succeed after a failure. With the old state left in place, later uses would
    // report it and get no reference to the mesh.
    job.meshlessStates.erase(instance.id);
  } else {
    job.meshlessStates[instance.id] = state;
  }
  // An empty mesh is listed as well, so its item is not made again. After a null one the next use
  // comes back to this method.
  if (geometry.tessellation) job.sentMeshIds.insert(instance.id);
}

void IfcTessellationCreator::AddLaterInstance(const Instance& instance, Object& object) {
  TessellationJob& job = object.job;
  if (m_solidStorage) {
    // The first user may have taken the item to be its own.
    if (!job.meshSolids.contains(instance.id)) job.meshSolids.emplace(instance.id, ImageAgain(instance, object));
    // Passes a copy, since the kept image must serve further uses.
    ProcessSolid(job.meshSolids.at(instance.id), instance, object);
  }

  if (const auto empty = job.meshlessStates.find(instance.id); empty != job.meshlessStates.end()) {
    object.result.state |= empty->second;
  } else if (const auto parts = job.meshColors.find(instance.id); parts != job.meshColors.end()) {
    AddReferences(instance.id, parts->second, instance, object);
  } else {
    AddReferences(instance.id, {}, instance, object);
  }
}

TessellationResult IfcTessellationCreator::Finish(Object& object) {
  for (const Error& error : errors) object.result.state |= error.code;
  IfcSolidData& solids = object.solidData;
  object.result.hasStoredSolids = !solids.buffers.empty();
  if (object.result.hasStoredSolids) {
    // The storage cannot be null here: without one `ImageOf` gives empty images, and
    // `ProcessSolid` adds no buffer for those.
    m_solidStorage->StoreSolid(object.globalId, object.type, solids.buffers, solids.box, solids.placements);
  }
  return std::move(object.result);
}

int IfcTessellationCreator::StateOf(const ItemGeometry& geometry) const {
  const int check = m_checkSolids && geometry.solid && geometry.solid->check() ? QOSTRA_STATE_SOLID_CHECK_FAILED : 0;
  if (HasContent(geometry.tessellation)) return check;
  // A solid with a null tessellation counts as not meshed; an empty tessellation, or neither of
  // the two, as an empty item. A failed check is reported along with either.
  return check | (geometry.solid && !geometry.tessellation ? QOSTRA_STATE_SOLID_NOT_MESHED : QOSTRA_STATE_EMPTY_ITEM);
}

SolidImage IfcTessellationCreator::ImageOf(const ItemGeometry& geometry) const {
  // A solid that gave no tessellation gets no image and is not stored. The box is still in the
  // item's own coordinates; `ProcessSolid` places it.
  const MbSolid* solid =
      m_solidStorage && geometry.tessellation && geometry.solid ? geometry.solid->GetSolid() : nullptr;
  const MbCube box = solid ? solid->GetCube() : MbCube();
  if (box.IsEmpty()) return {};
  return {geometry.solid->GetGeometryBuffer(), box};
}

// The object's own image is the one that making the solid again would give.
SolidImage IfcTessellationCreator::ImageAgain(const Instance& instance, const Object& object) {
  const auto own = object.ownImages.find(instance.id);
  if (own == object.ownImages.end()) return ImageOf(CreateSolidGeometry(object.type, instance));
  // Found by index and not by pointer, because the buffers may have moved as the vector grew. The
  // bytes are copied, as the first instance still needs its own.
  return {object.solidData.buffers[own->second.first], own->second.second};
}

bool IfcTessellationCreator::ProcessSolid(SolidImage image, const Instance& instance, Object& object) {
  if (image.bytes.empty()) return false;
  IfcSolidData& solids = object.solidData;
  const std::array<double, 16> placement = ScalePlacement(instance.placement, object.job.scale);
  const std::array<double, 6> box = GetSolidDimensions(image.box, placement);
  // Checked before anything is added, so a refused solid leaves the buffers, the placements and
  // the common box as they were.
  if (!FitsFloats(box)) {
    object.result.state |= QOSTRA_STATE_TRANSLATION_ERRORS;
    return false;
  }
  // The first box is taken as it is; merging it would mix in the value that the common box started
  // with. After that, 5 to 7 and 2 to 6 on an axis give 2 to 7.
  if (solids.buffers.empty()) solids.box = box;
  for (int axis = 0; axis < kAxes; ++axis) {
    solids.box[axis] = std::min(solids.box[axis], box[axis]);
    solids.box[kAxes + axis] = std::max(solids.box[kAxes + axis], box[kAxes + axis]);
  }
  // A buffer and its placement share an index, so the two lists must grow together.
  solids.buffers.push_back(std::move(image.bytes));
  solids.placements.push_back(placement);
  return true;
}

// Returns one colour for each part sent, null where the part has none. An empty list means that
// the mesh is referenced whole, or that nothing was sent.
IfcTessellationCreator::PartColors IfcTessellationCreator::SendMesh(unsigned meshId,
                                                                    const std::shared_ptr<Tessellation>& mesh,
                                                                    const Object& object) const {
  if (!m_storage) return {};
  PartColors colors;
  std::vector<std::array<double, 3>> origins;
  const auto sendPart = [&](const std::shared_ptr<Tessellation>& part) {
    // The number of colours so far is the part's index, so the colour must be added after the
    // call: the third part goes out as 2.
    m_storage->UpdateSubTessellation(meshId, static_cast<unsigned>(colors.size()), object.globalId, part);
    colors.push_back(part->color);
    origins.push_back(part->origin);
  };
  if (!mesh->children.empty()) {
    std::ranges::for_each(mesh->children, sendPart);
  } else if (mesh->color) {
    sendPart(mesh);  // Only a reference to a part can carry the mesh's own colour.
  } else {
    m_storage->UpdateTessellation(meshId, object.globalId, mesh, false);
    origins.push_back(mesh->origin);
  }
  // One part away from the origin is enough to record the origins of them all, since
  // `PlaceReference` looks them up by part index. A mesh sent whole has its single origin at index
  // 0.
  if (!std::ranges::all_of(origins, IsAtOrigin)) object.job.meshOrigins[meshId] = std::move(origins);
  return colors;
}

// `SendMesh` must have run for this id before, because the placements depend on the origins that
// it records.
void IfcTessellationCreator::AddReferences(unsigned meshId, const PartColors& parts, const Instance& instance,
                                           Object& object) {
  if (!m_storage) return;
  if (parts.empty()) object.result.meshes.push_back(CreateMesh(meshId, instance, object));
  for (unsigned index = 0; index < parts.size(); ++index) {
    object.result.meshes.push_back(CreateSubMesh(meshId, index, instance, parts[index].get(), object));
  }
}

IfcTessellationCreator::ItemGeometry IfcTessellationCreator::CreatePlacedGeometry(const Instance& instance,
                                                                                  const Object& object) {
  const bool isPlacedFar = IsFar(ScalePlacement(instance.placement, object.job.scale));
  // Set on each call, to true or false, because the tessellator and the translator keep the flag
  // from one item to the next. `AddFirstInstance` reads it back afterwards.
  m_tessellator.parameters.isPlacedFar = isPlacedFar;
  m_translator->isPlacedFar = isPlacedFar;
  return CreateGeometry(object.type, instance);
}

std::shared_ptr<Tessellation> IfcTessellationCreator::NearItsUse(const std::shared_ptr<Tessellation>& mesh,
                                                                 const Instance& instance, const Object& object) {
  const std::array<double, 16> placement = ScalePlacement(instance.placement, object.job.scale);
  const auto isFar = [&](const std::shared_ptr<Tessellation>& part) { return IsFar(MovedTo(placement, part->origin)); };
  // Returning the same pointer tells `AddFirstInstance` that nothing was moved.
  if (mesh->children.empty() ? !isFar(mesh) : std::ranges::none_of(mesh->children, isFar)) return mesh;
  // A list of its own: putting a moved part into it leaves the children of the mesh as made, from
  // which far copies are taken later.
  std::vector<std::shared_ptr<Tessellation>> parts = PartsOf(mesh);
  bool isMoved = false;
  for (std::shared_ptr<Tessellation>& part : parts) {
    const std::optional<FloatPlacement> carried = CarriedByFloats(MovedTo(placement, part->origin));
    if (!carried || IsNegligible(placement, carried->shift)) continue;
    part = Shifted(*part, carried->shift);
    isMoved = true;
  }
  if (!isMoved) return mesh;
  if (mesh->children.empty()) return parts.front();
  // The moved children go into a copy of the parent, so that the mesh as made keeps its own.
  auto whole = std::make_shared<Tessellation>(*mesh);
  whole->children = std::move(parts);
  return whole;
}

// Gives the placement of one reference, and changes `meshId` when this use needs a copy with moved
// vertices. Callers must take the id from after the call. `AddReferences` returns early without a
// storage, so there is one here.
std::array<double, 16> IfcTessellationCreator::PlaceReference(unsigned& meshId, unsigned part, bool isPart,
                                                              const Instance& instance, const Object& object) {
  TessellationJob& job = object.job;
  const std::array<double, 16> scaled = ScalePlacement(instance.placement, job.scale);
  const auto origins = job.meshOrigins.find(meshId);
  const std::array<double, 16> placement =
      origins == job.meshOrigins.end() ? scaled : MovedTo(scaled, origins->second.at(part));
  const std::optional<FloatPlacement> carried = CarriedByFloats(placement);
  if (!carried) return placement;
  if (IsNegligible(placement, carried->shift)) return carried->placement;

  // The vertices that were sent cannot serve this use: it gets a copy of its own, moved from the mesh as made.
  auto& parts = job.farParts[meshId];
  if (parts.empty()) {
    // The item's state and errors were its first user's; this use only needs its mesh again.
    const std::size_t errorCount = errors.size();
    const ItemGeometry geometry = CreatePlacedGeometry(instance, object);
    errors.erase(errors.begin() + static_cast<std::ptrdiff_t>(errorCount), errors.end());
    // Without a mesh to move, the reference falls back on the vertices already sent, as it does in
    // the two cases below.
    if (!HasContent(geometry.tessellation)) return carried->placement;
    parts = PartsOf(geometry.tessellation);
  }
  if (part >= parts.size()) return carried->placement;
  const Tessellation& source = *parts[part];
  const std::optional<FloatPlacement> fromSource = CarriedByFloats(MovedTo(scaled, source.origin));
  if (!fromSource) return carried->placement;
  const auto& shift = fromSource->shift;
  // Uses of a part with the same shift share one copy. If the next id is 900, the first use takes
  // it and sends the mesh; a second with that shift gets 900 again and sends nothing, while one
  // with another shift gets 901.
  const auto [copy, isNew] = job.farCopies.try_emplace({meshId, part, shift}, job.nextOwnMeshId);
  meshId = copy->second;
  if (isNew) {
    ++job.nextOwnMeshId;
    const std::shared_ptr<Tessellation> moved = Shifted(source, shift);
    // The copy keeps the part's index under its new id, so the `subMeshId` of the reference still
    // fits.
    if (isPart) {
      m_storage->UpdateSubTessellation(meshId, part, object.globalId, moved);
    } else {
      m_storage->UpdateTessellation(meshId, object.globalId, moved, false);
    }
  }
  return fromSource->placement;
}

MeshTessellation IfcTessellationCreator::CreateMesh(unsigned meshId, const Instance& instance, const Object& object,
                                                    unsigned part, bool isPart) {
  // Has to come before the result is filled in, because it may replace `meshId` by the id of a far
  // copy.
  const std::array<double, 16> placement = PlaceReference(meshId, part, isPart, instance, object);
  return {.meshId = meshId,
          .color = GetMeshTessellationColor(object.type, instance, object.job.styleColors),
          .placement = placement};
}

MeshTessellation IfcTessellationCreator::CreateSubMesh(unsigned meshId, unsigned subMeshId, const Instance& instance,
                                                       const Tessellation::Color* color, const Object& object) {
  MeshTessellation reference = CreateMesh(meshId, instance, object, subMeshId, true);
  reference.subMeshId = subMeshId;
  reference.isSubMesh = true;
  // A part's own colour wins over the one that `CreateMesh` took from the styles or the type.
  if (color)
    reference.color = {ToComponent(color->r), ToComponent(color->g), ToComponent(color->b), ToComponent(color->a)};
  return reference;
}

IfcColor IfcTessellationCreator::GetMeshTessellationColor(ifcapi::IfcType::Enum type, const Instance& instance,
                                                          StyleColors& styles) const {
  const bool ignoresStyles = m_params.optimizationParams.windowStandardColor && type == ifcapi::IfcType::IfcWindow;
  // Without a style colour, or for a window when the setting ignores styles, the standard colour
  // of the type is used.
  const std::optional<IfcColor> color = ignoresStyles ? std::nullopt : styles.Find(instance.stylesTable);
  return color ? *color : GetStandardColor(type);
}

// Spaces and openings give no instances, and their state says that they are not drawn.
bool IfcTessellationCreator::IsIgnoredType(ifcapi::IfcType::Enum type) {
  return type == ifcapi::IfcType::IfcSpace || type == ifcapi::IfcType::IfcOpeningElement;
}

bool IfcTessellationCreator::ContainsIfcType(ifcapi::IfcType::Enum type,
                                             const std::vector<ifcapi::IfcType::Enum>& types) {
  return std::ranges::find(types, type) != types.end();
}

std::array<double, 6> IfcTessellationCreator::GetSolidDimensions(const MbCube& box,
                                                                 const std::array<double, 16>& placement) {
  MbCube placed;
  // All eight corners are placed, since a rotation can make any of them the outermost. A box from
  // 0 to 2 in x and 0 to 1 in y, turned by 90 degrees about z, reaches from -1 to 0 and from 0 to
  // 2.
  for (int corner = 0; corner < 1 << kAxes; ++corner) placed.Add(Project(box.GetCorner(corner), placement));
  std::array<double, 6> bounds;
  for (int axis = 0; axis < kAxes; ++axis) {
    // The two signs turn rounding up into rounding down, so the box does not shrink by more than
    // the noise: 0.7 becomes about 0.69999999 as a minimum and 0.70000005 as a maximum.
    bounds[axis] = -RoundedUp(-placed.pmin[axis]);
    bounds[kAxes + axis] = RoundedUp(placed.pmax[axis]);
  }
  return bounds;
}

std::array<double, 6> IfcTessellationCreator::GetSolidDimensions(const ZEQ::BoundingBox& box,
                                                                 const std::array<double, 16>& placement) {
  return GetSolidDimensions(MbCube{{box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z}}, placement);
}

std::array<double, 3> IfcTessellationCreator::GetTransformedPoint(float x, float y, float z,
                                                                  const std::vector<double>& matrix) {
  ZEQ::Transformation transformation;
  transformation.FromArray(matrix, true);
  const MbCartPoint3D point = Project({x, y, z}, transformation.matrix);
  // Narrowed to float and widened again, so the result has float precision: 0.1 comes back as
  // about 0.1000000015.
  return {static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)};
}

}  // namespace Qostra
