/*
 * Builds IFC text from coordinate lists and returns a reference for what it adds. The helpers
 * nest: Polyline adds its points before the curve that names them, and its reference can go on to
 * Segment. Once the geometry is written, Get reads the file into a model and finds an entity
 * there. Also looks in that same model, so it needs a Get first.
 */
#pragma once

#include <cmath>
#include <initializer_list>

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcUnitsConverter.h"
#include "support/GeometryMatchers.h"
#include "support/IfcFile.h"

// Geometry entities written in one line each, for the converters.
class IfcGeometryTest : public testing::Test {
 protected:
  using Values = std::initializer_list<double>;

  // std::to_string keeps six decimals: {1, 0.5} gives "(1.000000,0.500000)", and a value such as
  // 1e-7 turns into zero.
  static std::string List(Values values) {
    std::string text;
    for (const double value : values) text += (text.empty() ? "" : ",") + std::to_string(value);
    return "(" + text + ")";
  }

  std::string Add(const std::string& entity) { return file.Add(entity); }
  std::string Point(Values coordinates) { return Add("IFCCARTESIANPOINT(" + List(coordinates) + ")"); }
  std::string Direction(Values ratios) { return Add("IFCDIRECTION(" + List(ratios) + ")"); }
  std::string Points(std::initializer_list<Values> points) {
    std::string text;
    for (const Values& point : points) text += (text.empty() ? "" : ",") + Point(point);
    return "(" + text + ")";
  }
  std::string Polyline(std::initializer_list<Values> points) { return Add("IFCPOLYLINE(" + Points(points) + ")"); }
  std::string Position2D(Values origin, Values axisX = {1, 0}) {
    return Add("IFCAXIS2PLACEMENT2D(" + Point(origin) + "," + Direction(axisX) + ")");
  }
  std::string Position(Values origin, Values axisZ = {0, 0, 1}, Values axisX = {1, 0, 0}) {
    return Add("IFCAXIS2PLACEMENT3D(" + Point(origin) + "," + Direction(axisZ) + "," + Direction(axisX) + ")");
  }
  std::string Segment(const std::string& parent, const std::string& sense = ".T.") {
    return Add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.," + sense + "," + parent + ")");
  }

  // The entity of a reference, valid until the next call.
  template <class T>
  const T* Get(const std::string& reference) {
    // Replacing the model lets go of the one that earlier pointers came from. To hold two entities
    // at once, take the second with Also.
    m_model = file.Read();
    return As<T>(m_model->Find(IfcFile::IdOf(reference)));
  }
  // Another entity of the same reading.
  template <class T>
  const T* Also(const std::string& reference) const {
    return As<T>(m_model->Find(IfcFile::IdOf(reference)));
  }

  IfcFile file;
  const ZEQ::IfcUnitsConverter degrees{Math::kPi / 180};

 private:
  std::shared_ptr<const BuildingModel> m_model;
};
