#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ifc/Forward.h"

namespace ZEQ {
class VariantMap;
}

namespace ifcapi {

struct TIfcGeomReprSubContext;

// A geometric representation context as plain values.
struct TIfcGeomReprContext {
  struct Direction {
    std::optional<double> x;
    std::optional<double> y;
  };

  unsigned StepId = 0;
  std::string ContextIdentifier;
  std::string ContextType;
  int CoordinateSpaceDimension = 0;
  double Precision = 0;
  std::array<double, 12> WorldCoordinateSystem{};  // Origin, X axis, Y axis, Z axis; all zero when not set.
  Direction TrueNorth;
  std::vector<TIfcGeomReprSubContext> HasSubContexts;
  unsigned ElementsInContext = 0;
};

struct TIfcGeomReprSubContext : TIfcGeomReprContext {
  double TargetScale = 1;
  std::string TargetView;
};

using ContextList = std::vector<TIfcGeomReprContext>;

// Appends the project's 3D contexts, each with its direct sub-contexts.
void AddProjectsContexts(const IfcProject* project, ContextList& contexts);

// Absent attributes leave their fields alone. Of a sub-context only the id and the two texts are read.
void SetContextData(const IfcGeometricRepresentationContext* context, TIfcGeomReprContext& record);

void ContextToVariant(const TIfcGeomReprContext& context, ZEQ::VariantMap& map);
void SubContextToVariant(const TIfcGeomReprSubContext& context, ZEQ::VariantMap& map);
void ContextFromVariant(const ZEQ::VariantMap& map, TIfcGeomReprContext& context);
void SubContextFromVariant(const ZEQ::VariantMap& map, TIfcGeomReprSubContext& context);

}  // namespace ifcapi
