#pragma once

#include <vector>

#include "q7g/curves/Curve.h"

// The least rotation about a point that takes one unit direction into another.
MbMatrix3D TurnBetween(const MbCartPoint3D& centre, const MbVector3D& from, const MbVector3D& to);

// A place on a spine, and the motion without twist that carries a section there from the spine's start.
struct SpineStation {
  MbCartPoint3D point;
  MbVector3D tangent;
  MbMatrix3D motion;
};

// Stations at even parameters, enough of them for a smooth skin; the two ends alone for a straight curve.
std::vector<SpineStation> StationsAlong(const MbCurve3D& curve);
