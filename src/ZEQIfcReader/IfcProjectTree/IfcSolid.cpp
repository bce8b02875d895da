/*
 * Loads, writes, places and measures the kernel model behind a handle. The loaders fill a new
 * model and pass it to TIfcSolidImpl::create; the saving and measuring methods reach it through
 * ModelOrEmpty, so that a handle without a model is treated as one with no items. GetSolid and the
 * scaling look at the first item only, whereas the bounding box takes in the whole model. The
 * assemblies for export are temporary models whose instances point to the same solid.
 */
#include "ZEQIfcReader/IfcProjectTree/IfcSolid.h"

#include "ZEQIfcReader/IfcProjectTree/ConvProp.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolidImpl.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/Diagnostics.h"
#include "q7g/exchange/Exchange.h"
#include "q7g/image/Image.h"
#include "q7g/meshing/MassProperties.h"

namespace ifcapi {
namespace {

// In the order of `MCADFormat`.
using enum q7g::FileFormat;
// Indexed by the enumerator's value, so both lists have to change together: STEP is 5 and picks
// kStep.
constexpr q7g::FileFormat kFileFormats[] = {kNative, kAcis, kIges, kJt, kParasolid, kStep, kStl, kVrml};

// The count is tested first because front() on an empty list is undefined.
MbInstance* FirstInstance(const MbModel& model) {
  return model.ItemsCount() == 0 ? nullptr : ItemAs<MbInstance>(model.GetItems().front().get());
}

template <class Target>
bool WriteItem(Target& target, const MbModel& model, std::size_t index) {
  // Indices start at 0, so with three items 3 is refused and nothing is written.
  if (index >= model.ItemsCount()) return false;
  MbModel single;
  single.AddItem(model.GetItems()[index]);
  return ZEQ::ImporterQ7G::WriteModel(target, single);
}

// Null when the model holds no solid.
SPtr<MbAssembly> AssembleAt(const MbModel& model, const std::vector<std::array<double, 16>>& placements) {
  const auto [solid, ownPlacement] = ExtractSolidWithPlace(model);
  if (!solid) return nullptr;
  // Without placements this stays an empty assembly, which is not the same as null.
  auto assembly = MakeSPtr<MbAssembly>();
  for (const auto& placement : placements) {
    // Each instance refers to the same solid. Matrix products do not commute, so the order of the
    // two factors matters.
    assembly->AddItem(
        MakeSPtr<MbInstance>(SPtr<MbItem>(solid), ownPlacement * ArrayTransform(placement).GetMatrixFrom()));
  }
  return assembly;
}

}  // namespace

IfcSolid::IfcSolid(std::unique_ptr<TIfcSolidImpl> impl) : m_impl(std::move(impl)) {}

// Defined here, where TIfcSolidImpl is a complete type, as the unique_ptr needs to delete it.
IfcSolid::~IfcSolid() = default;

std::shared_ptr<IfcSolid> IfcSolid::Load(std::istream& input) {
  auto model = std::make_shared<MbModel>();
  if (!ZEQ_CHECK(ZEQ::ImporterQ7G::ReadModel(input, *model))) return nullptr;
  return TIfcSolidImpl::create(std::move(model));
}

std::shared_ptr<IfcSolid> IfcSolid::Load(const std::string& iFilename) {
  auto model = std::make_shared<MbModel>();
  if (!ZEQ_CHECK(ZEQ::ImporterQ7G::ReadModel(iFilename, *model))) return nullptr;
  return TIfcSolidImpl::create(std::move(model));
}

std::shared_ptr<IfcSolid> IfcSolid::Load(const std::vector<char>& image) {
  auto model = std::make_shared<MbModel>();
  ReadModelItems(image, *model);
  return TIfcSolidImpl::create(std::move(model));
}

bool IfcSolid::SaveGeometry(std::ostream& output) const { return ZEQ::ImporterQ7G::WriteModel(output, ModelOrEmpty()); }

bool IfcSolid::SaveGeometry(const std::string& path) const {
  return ZEQ::ImporterQ7G::WriteModel(path, ModelOrEmpty());
}

bool IfcSolid::SaveGeometry(std::ostream& output, std::size_t index) const {
  return WriteItem(output, ModelOrEmpty(), index);
}

bool IfcSolid::SaveGeometry(const std::string& path, std::size_t index) const {
  return WriteItem(path, ModelOrEmpty(), index);
}

std::vector<char> IfcSolid::GetGeometryBuffer() const { return WriteModelItems(ModelOrEmpty()); }

bool IfcSolid::SaveMCADGeometry(const std::string& path, const std::vector<std::array<double, 16>>& placements,
                                MCADFormat format) const {
  MbModel model;
  // AssembleAt gives null without a solid; the export counts on the model then staying empty,
  // which the item test below turns into false.
  model.AddItem(AssembleAt(ModelOrEmpty(), placements));
  // A negative value turns into a huge one, so the single upper bound covers both ends, and it is
  // tested before the table is read.
  const auto index = static_cast<std::size_t>(format);
  return model.ItemsCount() > 0 && index < std::size(kFileFormats) &&
         q7g::ExportIntoFile(model, ConvProp(path), kFileFormats[index]) == cnv_Success;
}

bool IfcSolid::CreateBlockSolid(const std::vector<MappedSolidInfo>& infos, std::ostream& output) {
  MbModel model;
  for (const MappedSolidInfo& info : infos) {
    if (info.solid) model.AddItem(AssembleAt(info.solid->ModelOrEmpty(), info.placements));
  }
  return ZEQ::ImporterQ7G::WriteModel(output, model);
}

void IfcSolid::ScaleIfcSolid(double factor) {
  if (!GetSolid()) return;
  // GetSolid has shown that the first item is an instance, so the pointer is not null.
  MbInstance& instance = *FirstInstance(ModelOrEmpty());
  MbPlacement3D placement = instance.GetPlacement();
  placement.Scale(factor);
  instance.SetPlacement(placement);
}

void IfcSolid::TransformIfcSolid(const std::array<double, 16>& placement) {
  if (MbSolid* solid = GetSolid()) solid->Transform(ArrayTransform(placement).GetMatrixFrom());
}

std::size_t IfcSolid::reprCount() const { return ModelOrEmpty().ItemsCount(); }

MbSolid* IfcSolid::GetSolid() const {
  const MbInstance* instance = FirstInstance(ModelOrEmpty());
  return instance ? ItemAs<MbSolid>(instance->GetItem().get()) : nullptr;
}

const MbModel* IfcSolid::GetModel() const { return m_impl ? m_impl->GetModel() : nullptr; }

MbCube IfcSolid::GetGabarits() const {
  MbCube box;
  ModelOrEmpty().AddYourGabaritTo(box);
  return box;
}

std::pair<double, double> IfcSolid::GetInertProperties() const {
  // The density scales the mass, while only volume and area are returned.
  constexpr double kDensity = 1;
  constexpr double kAccuracy = 0.01;
  InertiaProperties properties;
  MassInertiaProperties(GetSolid(), kDensity, kAccuracy, properties);
  return {properties.volume, properties.area};
}

bool IfcSolid::check() const { return !m_impl || m_impl->check(); }

const MbModel& IfcSolid::ModelOrEmpty() const {
  // One empty model serves all such handles and lives until the program ends, so the reference
  // stays valid.
  static const MbModel empty;
  const MbModel* model = GetModel();
  return model ? *model : empty;
}

}  // namespace ifcapi
