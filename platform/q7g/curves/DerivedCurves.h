#pragma once

#include "q7g/curves/Curve.h"

// A stretch of a basis curve, with its parameters mapped linearly to a range of its own.
template <int Dim>
class MbReparamCurveT final : public MbCurveT<Dim> {
 public:
  Q7G_CURVE_TYPES(Reparam);

  // Precondition: tMin < tMax, and basisMin < basisMax within the range of the basis.
  MbReparamCurveT(Ptr basis, double tMin, double tMax, double basisMin, double basisMax);
  MbReparamCurveT(const Ptr& basis, double tMin, double tMax)
      : MbReparamCurveT(basis, tMin, tMax, basis->GetTMin(), basis->GetTMax()) {}

  // Never itself a reparametrised curve.
  const Ptr& GetBasisCurve() const { return m_basis; }
  double GetBasisMin() const { return m_basisMin; }
  double GetBasisMax() const { return m_basisMax; }

  double GetTMin() const override { return m_tMin; }
  double GetTMax() const override { return m_tMax; }
  bool IsClosed() const override { return IsWhole() && m_basis->IsClosed(); }
  Point PointOn(double t) const override { return m_basis->PointOn(ToBasis(t)); }
  Vector FirstDer(double t) const override { return m_basis->FirstDer(ToBasis(t)) * Rate(); }
  Ptr Transformed(const Matrix& matrix) const override;
  Ptr Reversed() const override;
  std::vector<double> GetBreaks() const override { return FromBasis(m_basis->GetBreaks()); }
  void AppendSmoothPieces(std::vector<Ptr>& pieces) const override;
  SPtr<MbNurbsT<Dim>> NurbsCurve() const override;
  std::vector<double> Sample(const MbStepData& step) const override { return FromBasis(m_basis->Sample(step)); }

 private:
  Ptr Part(double t1, double t2) const override;
  bool IsWhole() const { return m_basisMin == m_basis->GetTMin() && m_basisMax == m_basis->GetTMax(); }
  double Rate() const { return (m_basisMax - m_basisMin) / (m_tMax - m_tMin); }
  double ToBasis(double t) const;
  std::vector<double> FromBasis(const std::vector<double>& params) const;

  Ptr m_basis;
  double m_tMin, m_tMax;
  double m_basisMin, m_basisMax;
};

// The curve at a constant distance from a basis curve, with its parameters. In the plane a positive distance lies to
// the left; in space the offset lies along `offset` x tangent and is as long as `offset`. The matrix maps the result,
// which keeps the curve exact under any transformation.
template <int Dim>
class MbOffsetCurveT final : public MbCurveT<Dim> {
 public:
  Q7G_CURVE_TYPES(Offset);
  using Offset = std::conditional_t<Dim == 2, double, MbVector3D>;

  MbOffsetCurveT(Ptr basis, const Offset& offset, const Matrix& matrix = {})
      : MbCurveT<Dim>(kType), m_basis(std::move(basis)), m_offset(offset), m_matrix(matrix) {}

  const Ptr& GetBasisCurve() const { return m_basis; }
  const Offset& GetOffset() const { return m_offset; }
  const Matrix& GetMatrix() const { return m_matrix; }

  double GetTMin() const override { return m_basis->GetTMin(); }
  double GetTMax() const override { return m_basis->GetTMax(); }
  bool IsClosed() const override { return m_basis->IsClosed(); }
  Point PointOn(double t) const override { return (m_basis->PointOn(t) + Shift(t)) * m_matrix; }
  Vector FirstDer(double t) const override;
  Ptr Transformed(const Matrix& matrix) const override;
  Ptr Reversed() const override;
  std::vector<double> GetBreaks() const override { return m_basis->GetBreaks(); }
  std::vector<double> Sample(const MbStepData& step) const override;

 private:
  Ptr Part(double t1, double t2) const override;
  Vector Shift(double t) const;

  Ptr m_basis;
  Offset m_offset;
  Matrix m_matrix;
};

extern template class MbReparamCurveT<2>;
extern template class MbReparamCurveT<3>;
extern template class MbOffsetCurveT<2>;
extern template class MbOffsetCurveT<3>;
using MbReparamCurve = MbReparamCurveT<2>;
using MbReparamCurve3D = MbReparamCurveT<3>;
using MbOffsetCurve = MbOffsetCurveT<2>;
using MbOffsetCurve3D = MbOffsetCurveT<3>;
