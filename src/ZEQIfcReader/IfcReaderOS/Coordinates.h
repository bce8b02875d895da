#pragma once

#include "ifc/classes/IfcCartesianPoint.h"
#include "ifc/classes/IfcDirection.h"
#include "q7g/values/Box.h"

// IFC points and directions as kernel values. What is missing, the entity itself included, counts as 0.
namespace ZEQ::geom {

template <int Dim>
typename MbSpace<Dim>::Vector ReadVector(ifc::List<double> values) {
  if constexpr (Dim == 2) {
    return {values[0], values[1]};
  } else {
    return {values[0], values[1], values[2]};
  }
}

template <int Dim>
typename MbSpace<Dim>::Point ReadPoint(const IfcCartesianPoint* point) {
  return ToPoint(ReadVector<Dim>(point ? point->m_Coordinates : ifc::List<double>()));
}

// Normalised.
template <int Dim>
typename MbSpace<Dim>::Vector ReadDirection(const IfcDirection* direction) {
  return ReadVector<Dim>(direction ? direction->m_DirectionRatios : ifc::List<double>()).Normalized();
}

}  // namespace ZEQ::geom
