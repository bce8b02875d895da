#pragma once

#include "q7g/curves/Curve.h"
#include "q7g/image/SharedObjects.h"
#include "q7g/surfaces/Surface.h"

namespace q7g::image {

// Each curve and surface is a reference, and where it is new, its type and its defining data.
struct GeometryWriter {
  ByteWriter& bytes;
  SharedWriter& shared;

  template <int Dim>
  void Curve(const MbCurveT<Dim>* curve) const;
  void Surface(const MbSurface* surface) const;
};

// What these give is never null.
struct GeometryReader {
  ByteReader& bytes;
  SharedReader& shared;

  template <int Dim>
  SPtr<MbCurveT<Dim>> Curve() const;
  SPtr<MbSurface> Surface() const;
};

}  // namespace q7g::image
