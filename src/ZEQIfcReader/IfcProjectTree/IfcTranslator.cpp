/*
 * Keeps an open reader together with a converter made for its project's units, and the results
 * remembered for that model. Both ways of loading end in Bind, which swaps the reader, names and
 * converter and then clears what belonged to the earlier model. Styles and products are looked up
 * in the reader directly. A converter has to exist at all times, since Clear and assignment
 * dereference it.
 */
#include "ZEQIfcReader/IfcProjectTree/IfcTranslator.h"

#include <new>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyleImpl.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/ProjectUnits.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcConverter.h"
#include "ZEQKernel/FileUtils.h"
#include "ifc/classes/IfcPresentationStyle.h"
#include "ifc/classes/IfcProduct.h"

namespace ifcapi {
namespace {

// Lets bad_alloc through, so that null stands for a file that could not be loaded and not for a
// lack of memory; it derives from std::exception and has to be caught first.
std::shared_ptr<TIfcReader> OpenOrNull(const std::string& path) {
  try {
    return std::make_shared<TIfcReader>(path);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return nullptr;
  }
}

ZEQ::IfcUnitsConverter ReadUnits(const IfcProject* project, ErrorList* errors) {
  if (!project) return ZEQ::IfcUnitsConverter(1);
  UnitList units;
  AddProjectsUnits(project, units, nullptr);
  return ZEQ::IfcUnitsConverter(ParseIFCAngleToRadiansFactor(project, errors), MillimetresPerLengthUnit(units));
}

}  // namespace

std::shared_ptr<ZEQ::IfcConverter> createConverter(const TIfcReader* reader, std::list<std::string>* errors) {
  return std::make_shared<ZEQ::IfcConverter>(ReadUnits(reader ? reader->GetProject() : nullptr, errors));
}

// The path and reader constructors delegate here, so a converter exists before they load anything.
IfcTranslator::IfcTranslator() : converter(createConverter(nullptr, nullptr)) {}

IfcTranslator::IfcTranslator(const std::string& path, bool logsErrors) : IfcTranslator() {
  logErrors = logsErrors;
  LoadFromIfcFile(path, false);
}

IfcTranslator::IfcTranslator(const std::shared_ptr<TIfcReader>& reader, bool logsErrors) : IfcTranslator() {
  logErrors = logsErrors;
  LoadFromIfcFile(reader);
}

IfcTranslator::IfcTranslator(const IfcTranslator& other) { *this = other; }

IfcTranslator& IfcTranslator::operator=(const IfcTranslator& other) {
  if (this == &other) return *this;
  ifcFile = other.ifcFile;
  ifcFilename = other.ifcFilename;
  m_loadedPath = other.m_loadedPath;
  // The copy gets its own converter, with the same units and a cache only if the other has one. It
  // has to be set before Clear, as the copy constructor makes none beforehand.
  converter = std::make_shared<ZEQ::IfcConverter>(other.converter->units, other.converter->cache != nullptr);
  logErrors = other.logErrors;
  Clear();
  return *this;
}

IfcTranslator::~IfcTranslator() = default;

bool IfcTranslator::LoadFromIfcFile(const std::string& path, bool force) {
  const auto fail = [this](const char* message) {
    Log(message);
    return false;
  };
  if (IsOpen() && !force) {
    // Refused before the paths are compared: an open reader without a file name was handed in.
    if (ifcFilename.empty()) return fail("Ifc Reader is exist already");
    if (IsSame(path)) return true;
  }
  if (!IsCorrectIfcFile(path)) return fail("Ifc file is not corrected");
  std::shared_ptr<TIfcReader> reader = OpenOrNull(path);
  if (!reader) return fail("Ifc file loading was crashed");
  // Up to here the earlier model is untouched, so each failure above leaves it open.
  Bind(std::move(reader), path);
  return true;
}

void IfcTranslator::LoadFromIfcFile(const std::shared_ptr<TIfcReader>& reader) {
  if (reader && !IsSame(reader)) Bind(reader, {});
}

void IfcTranslator::Close() {
  ifcFile.reset();
  m_placements.Clear();
  m_lastOpenings = {};
}

void IfcTranslator::Clear() noexcept {
  // The cache is optional and is emptied in place; a converter without one stays without.
  if (converter->cache) *converter->cache = {};
  converter->sections->Clear();
  m_placements.Clear();
  m_lastOpenings = {};
  errors.clear();
}

bool IfcTranslator::IsSame(const std::string& path) const { return IsOpen() && !path.empty() && path == m_loadedPath; }

bool IfcTranslator::IsSame(const std::shared_ptr<TIfcReader>& reader) const {
  return IsSameFile(ifcFile.get(), reader.get());
}

StyleCatalogue IfcTranslator::ParseStyles() const {
  StyleCatalogue catalogue;
  if (!IsOpen()) return catalogue;
  for (const IfcPresentationStyle* style : ifcFile->GetByType<IfcPresentationStyle>()) {
    // A style whose type stays undefined or that was read with errors is left out.
    const TIfcStyleImpl holder(style);
    if (holder.type != IfcType::UNDEFINED && holder.errors == 0) catalogue.insert(holder.toStyle(style->id()));
  }
  return catalogue;
}

void IfcTranslator::Bind(std::shared_ptr<TIfcReader> reader, const std::string& path) {
  ifcFile = std::move(reader);
  ifcFilename = path.empty() ? std::string() : ZEQ::GetFileKey(path);
  m_loadedPath = path;
  // The units come from the reader, so it has to be set first; Clear comes last because it works
  // on the new converter.
  converter = createConverter(ifcFile.get(), &errors);
  Clear();
}

void IfcTranslator::Log(std::string message) {
  if (logErrors) errors.push_back(std::move(message));
}

// Needs an open reader. The id decides between products that share a GlobalId, but counts only if
// its product carries the GlobalId asked for; otherwise the GlobalId alone is looked up.
const IfcProduct* IfcTranslator::FindProduct(const std::string& globalId, int id) const {
  const auto* product = As<IfcProduct>(ifcFile->GetModel().Find(id));
  return product && *product->m_GlobalId == globalId ? product : ifcFile->GetByGUid<IfcProduct>(globalId);
}

}  // namespace ifcapi
