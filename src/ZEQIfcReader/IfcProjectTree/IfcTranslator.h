#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZEQIfcReader/IfcProjectTree/IfcSolidInstanceRef.h"
#include "ZEQIfcReader/IfcReaderOS/ConversionSettings.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ifc/Entity.h"
#include "q7g/curves/Curve.h"

namespace ZEQ {
struct BoundingBox;
class IfcConverter;
class Tessellation;
}  // namespace ZEQ

namespace ifcapi {

class IfcSolid;
class IfcTessellator;
class TIfcElement;
class TIfcReader;
class TIfcStructureInterface;

// The geometry converter for the units of the reader's project. Either argument may be null.
std::shared_ptr<ZEQ::IfcConverter> createConverter(const TIfcReader* reader, std::list<std::string>* errors);

// Lists the representation items of one model's elements and structures as placed, styled instances, and turns an
// instance into a solid, a mesh or a curve in the item's own coordinates. A failure gives the empty result, and so
// does every operation while no model is bound. One thread uses a translator at a time.
class IfcTranslator {
 public:
  IfcTranslator();
  IfcTranslator(const std::string& path, bool logsErrors);
  IfcTranslator(const std::shared_ptr<TIfcReader>& reader, bool logsErrors);
  // A copy shares the reader, but has a converter of its own and no messages.
  IfcTranslator(const IfcTranslator& other);
  IfcTranslator& operator=(const IfcTranslator& other);
  virtual ~IfcTranslator();

  // Without `force`, a path that is open is not read again, and a model bound from a reader is not replaced.
  // A failure leaves the model that was bound.
  bool LoadFromIfcFile(const std::string& path, bool force);
  // Does nothing for a null reader, or one of the file that is bound.
  void LoadFromIfcFile(const std::shared_ptr<TIfcReader>& reader);
  // Releases the reader.
  void Close();
  // Drops the cached solids and placements, and the messages.
  void Clear() noexcept;

  bool IsOpen() const { return ifcFile != nullptr; }
  // Compares the whole path with the one that was loaded.
  bool IsSame(const std::string& path) const;
  bool IsSame(const std::shared_ptr<TIfcReader>& reader) const;
  std::shared_ptr<TIfcReader> GetIfcFile() const { return ifcFile; }
  std::string GetIfcFilename() const { return ifcFilename; }
  std::shared_ptr<ZEQ::IfcConverter> GetIfcConverter() const { return converter; }

  std::list<std::string>::const_iterator ErrorBegin() const { return errors.begin(); }
  std::list<std::string>::const_iterator ErrorEnd() const { return errors.end(); }
  void ClearErrors() { errors.clear(); }

  StyleCatalogue ParseStyles() const;

  // Only representations of that context are taken; 0 takes all.
  virtual std::vector<IfcSolidInstanceRef> CreateElementComposition(const TIfcElement& element, unsigned contextId,
                                                                    bool cutOpenings,
                                                                    const StyleCatalogue& styleCatalogue);
  virtual std::vector<IfcSolidInstanceRef> CreateStructureComposition(const TIfcStructureInterface& structure,
                                                                      unsigned contextId,
                                                                      const StyleCatalogue& styleCatalogue);

  // The instance for an item's STEP number and the GlobalId, possibly empty, of the element whose openings are to be
  // cut from it. The item lies at that element's own placement.
  IfcSolidInstanceRef InstanceOf(const std::pair<unsigned, std::string>& request) const;

  // A closed solid loses the openings of the element that the instance names. Null if they leave nothing.
  virtual std::shared_ptr<IfcSolid> CreateSolid(const IfcSolidInstanceRef& instance);
  // The same, for faceted B-reps, surface models and polygonal face sets only.
  virtual std::shared_ptr<IfcSolid> CreateSolidWithMeshProcessor(const IfcSolidInstanceRef& instance,
                                                                 const Qostra::MeshSimplificationImplParams& settings);
  // The axis and the diameter of a swept disk.
  virtual SPtr<MbCurve3D> CreateCurve(const IfcSolidInstanceRef& instance);
  virtual double GetSweptSolidDiameter(const IfcSolidInstanceRef& instance) const;

  // These take only face sets of their kind, and otherwise leave `tessellation` alone. A set without a colour map gives
  // one mesh without a colour of its own. A triangulated set of several colours gives one child for each; a polygonal
  // one with a colour map gives one child in its first colour.

  // Makes no solid, so the result is always null.
  virtual std::shared_ptr<IfcSolid> CreateTessellationFromTriangulatedFaceSet(
      const IfcSolidInstanceRef& instance, const Qostra::TessellationOptimizationImplParams& settings,
      std::shared_ptr<ZEQ::Tessellation>& tessellation);
  // Cuts the element's openings only from a set without a colour map.
  virtual std::shared_ptr<IfcSolid> CreateTessellationAndSolidFromTriangulatedFaceSet(
      const IfcSolidInstanceRef& instance, const Qostra::TessellationOptimizationImplParams& settings,
      std::shared_ptr<ZEQ::Tessellation>& tessellation);
  virtual std::shared_ptr<IfcSolid> CreateTessellationAndSolidFromPolygonalFaceSet(
      const IfcSolidInstanceRef& instance, std::shared_ptr<ZEQ::Tessellation>& tessellation,
      IfcTessellator& tessellator);
  // Whether the item is a face set with colours of its own.
  bool HasColourMap(const IfcSolidInstanceRef& instance);

  // The same operations for the `InstanceOf` a request.

  using Request = std::pair<unsigned, std::string>;
  std::shared_ptr<IfcSolid> CreateSolid(const Request& request) { return CreateSolid(InstanceOf(request)); }
  std::shared_ptr<IfcSolid> CreateSolidWithMeshProcessor(const Request& request,
                                                         const Qostra::MeshSimplificationImplParams& settings) {
    return CreateSolidWithMeshProcessor(InstanceOf(request), settings);
  }
  SPtr<MbCurve3D> CreateCurve(const Request& request) { return CreateCurve(InstanceOf(request)); }
  double GetSweptSolidDiameter(const Request& request) const { return GetSweptSolidDiameter(InstanceOf(request)); }
  std::shared_ptr<IfcSolid> CreateTessellationFromTriangulatedFaceSet(
      const Request& request, const Qostra::TessellationOptimizationImplParams& settings,
      std::shared_ptr<ZEQ::Tessellation>& tessellation) {
    return CreateTessellationFromTriangulatedFaceSet(InstanceOf(request), settings, tessellation);
  }
  std::shared_ptr<IfcSolid> CreateTessellationAndSolidFromTriangulatedFaceSet(
      const Request& request, const Qostra::TessellationOptimizationImplParams& settings,
      std::shared_ptr<ZEQ::Tessellation>& tessellation) {
    return CreateTessellationAndSolidFromTriangulatedFaceSet(InstanceOf(request), settings, tessellation);
  }
  std::shared_ptr<IfcSolid> CreateTessellationAndSolidFromPolygonalFaceSet(
      const Request& request, std::shared_ptr<ZEQ::Tessellation>& tessellation, IfcTessellator& tessellator,
      std::map<unsigned, std::pair<std::vector<char>, ZEQ::BoundingBox>>& /*meshSolids*/, bool /*uniqueItems*/) {
    return CreateTessellationAndSolidFromPolygonalFaceSet(InstanceOf(request), tessellation, tessellator);
  }

  // Messages are kept only while this is set.
  bool logErrors = false;
  // The face sets that are meshed while this is set are used far from the origin (see IfcTessellateParameters).
  bool isPlacedFar = false;

 private:
  // The solids of one element's openings, placed in the model.
  struct Openings {
    const IfcElement* element = nullptr;
    std::vector<ZEQ::TransformedSolid> solids;
  };

  void Bind(std::shared_ptr<TIfcReader> reader, const std::string& path);
  void Log(std::string message);

  // The product of that STEP number if it has the GlobalId, or else the first one that has it.
  const IfcProduct* FindProduct(const std::string& globalId, int id) const;
  template <class Object>
  const IfcProduct* FindComposedProduct(const Object& object, const std::string& kind, int id);
  template <class Object, class ChooseStyles>
  std::vector<IfcSolidInstanceRef> Compose(const Object& object, const std::string& kind, const IfcProduct& product,
                                           unsigned contextId, const ChooseStyles& chooseStyles);

  // Both log a reader that is not open; the second also an id that is no item's.
  const BuildingEntity* FindEntity(unsigned id);
  const IfcRepresentationItem* FindItem(unsigned id);
  std::shared_ptr<IfcSolid> FinishSolid(SPtr<MbSolid> solid, const IfcSolidInstanceRef& instance);
  const std::vector<ZEQ::TransformedSolid>& OpeningsOf(const IfcElement& element);

  std::string ifcFilename;
  std::list<std::string> errors;
  std::shared_ptr<TIfcReader> ifcFile;
  std::shared_ptr<ZEQ::IfcConverter> converter;
  std::string m_loadedPath;
  mutable ZEQ::WorldPlacements m_placements;
  // An element's items come one after the other, so the last element's openings are all that is worth keeping.
  Openings m_lastOpenings;
};

}  // namespace ifcapi
