#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcGeomReprContext.h"

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ifc/classes/IfcAxis2Placement3D.h"
#include "ifc/classes/IfcDirection.h"
#include "ifc/classes/IfcGeometricRepresentationSubContext.h"
#include "ifc/classes/IfcProject.h"

namespace ifcapi {
namespace {

constexpr int kSpaceDimension = 3;

auto NumbersOf(const MbPlacement3D& placement) {
  const MbCartPoint3D& origin = placement.GetOrigin();
  const MbVector3D& x = placement.GetAxisX();
  const MbVector3D& y = placement.GetAxisY();
  const MbVector3D& z = placement.GetAxisZ();
  return std::array{origin.x, origin.y, origin.z, x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
}

TIfcGeomReprSubContext ReadSubContext(const IfcGeometricRepresentationSubContext& context,
                                      const TIfcGeomReprContext& parent) {
  TIfcGeomReprSubContext record;
  SetContextData(&context, record);
  record.CoordinateSpaceDimension = parent.CoordinateSpaceDimension;
  record.Precision = parent.Precision;
  record.WorldCoordinateSystem = parent.WorldCoordinateSystem;
  record.TrueNorth = parent.TrueNorth;
  record.TargetScale = context.m_TargetScale.value_or(record.TargetScale);
  const bool isLabelled =
      context.m_TargetView == IfcGeometricProjectionEnum::USERDEFINED && context.m_UserDefinedTargetView;
  record.TargetView = isLabelled ? context.m_UserDefinedTargetView.toString() : context.m_TargetView.toString();
  return record;
}

}  // namespace

void AddProjectsContexts(const IfcProject* project, ContextList& contexts) {
  for (const IfcRepresentationContext* entry : project->m_RepresentationContexts) {
    const auto* context = As<IfcGeometricRepresentationContext>(entry);
    if (!context || context->m_CoordinateSpaceDimension.value_or(kSpaceDimension) != kSpaceDimension) continue;
    TIfcGeomReprContext& record = contexts.emplace_back();
    SetContextData(context, record);
    for (const auto* subContext : context->m_HasSubContexts) {
      record.HasSubContexts.push_back(ReadSubContext(*subContext, record));
    }
  }
}

void SetContextData(const IfcGeometricRepresentationContext* context, TIfcGeomReprContext& record) {
  record.StepId = context->id();
  if (context->m_ContextIdentifier) record.ContextIdentifier = *context->m_ContextIdentifier;
  if (context->m_ContextType) record.ContextType = *context->m_ContextType;
  if (IsExactly<IfcGeometricRepresentationSubContext>(context)) return;

  record.Precision = context->m_Precision.value_or(record.Precision);
  record.CoordinateSpaceDimension = context->m_CoordinateSpaceDimension.value_or(record.CoordinateSpaceDimension);
  if (const auto* world = As<IfcAxis2Placement3D>(context->m_WorldCoordinateSystem)) {
    record.WorldCoordinateSystem = NumbersOf(ZEQ::geom::convPlacement3D(world));
  }
  if (const IfcDirection* north = context->m_TrueNorth; north && north->m_DirectionRatios.size() == 2) {
    record.TrueNorth = {north->m_DirectionRatios[0], north->m_DirectionRatios[1]};
  }
}

}  // namespace ifcapi
