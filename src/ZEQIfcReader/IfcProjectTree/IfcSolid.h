#pragma once

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "q7g/values/Box.h"

class MbModel;
class MbSolid;

namespace ifcapi {

class IfcSolid;
class TIfcSolidImpl;

// Native, IGES, STEP and STL can be written.
enum class MCADFormat : int { Native, ACIS, IGES, JT, Parasolid, STEP, STL, VRML };

struct MappedSolidInfo {
  std::shared_ptr<IfcSolid> solid;
  std::vector<std::array<double, 16>> placements;
};

// The kernel geometry of one item: a model whose first item is, as a rule, an instance of a solid. `TIfcSolidImpl`
// makes the handles. Placements are given row by row, with the translation at 3, 7 and 11.
class IfcSolid {
 public:
  explicit IfcSolid(std::unique_ptr<TIfcSolidImpl> impl);
  ~IfcSolid();

  // Null, after a failed check, when there is no sound image to read.
  static std::shared_ptr<IfcSolid> Load(std::istream& input);
  static std::shared_ptr<IfcSolid> Load(const std::string& iFilename);
  // Never null: a short or damaged image gives a handle without items.
  static std::shared_ptr<IfcSolid> Load(const std::vector<char>& image);

  // Write the native image of the model, or of one of its items.
  bool SaveGeometry(std::ostream& output) const;
  bool SaveGeometry(const std::string& path) const;
  bool SaveGeometry(std::ostream& output, std::size_t index) const;
  bool SaveGeometry(const std::string& path, std::size_t index) const;
  // The native image; empty when it cannot be written.
  std::vector<char> GetGeometryBuffer() const;

  // Writes an assembly of the solid at each of the placements.
  bool SaveMCADGeometry(const std::string& path, const std::vector<std::array<double, 16>>& placements,
                        MCADFormat format) const;
  // Writes the native image of one such assembly for each entry that has a solid.
  static bool CreateBlockSolid(const std::vector<MappedSolidInfo>& infos, std::ostream& output);

  // Scales the instance's placement, not the solid.
  void ScaleIfcSolid(double factor);
  // Moves the solid, for all who share it, and not the instance's placement.
  void TransformIfcSolid(const std::array<double, 16>& placement);

  // The number of items in the model.
  std::size_t reprCount() const;
  // Owned by the model; null when the first item is no instance of a solid.
  MbSolid* GetSolid() const;
  // Null for a handle without a model, which behaves like one without items.
  const MbModel* GetModel() const;
  MbCube GetGabarits() const;
  // The solid's volume and area.
  std::pair<double, double> GetInertProperties() const;
  // True for a defect: there is no solid, or it is not closed.
  bool check() const;

 private:
  const MbModel& ModelOrEmpty() const;

  std::unique_ptr<TIfcSolidImpl> m_impl;
};

}  // namespace ifcapi
