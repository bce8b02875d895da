/*
 * Implements two curves that evaluate through a basis curve: one maps a stretch of it linearly to
 * another range, the other shifts its points sideways and then applies a matrix. Evaluation
 * converts or passes on the parameter, asks the basis and adjusts the answer. Transforming,
 * reversing and cutting build a new wrapper, mostly around a changed basis, and leave the shared
 * basis as it is.
 */
#include "q7g/curves/DerivedCurves.h"

#include "q7g/curves/Nurbs.h"
#include "q7g/curves/Sampling.h"

template <int Dim>
MbReparamCurveT<Dim>::MbReparamCurveT(Ptr basis, double tMin, double tMax, double basisMin, double basisMax)
    : MbCurveT<Dim>(kType),
      m_basis(std::move(basis)),
      m_tMin(tMin),
      m_tMax(tMax),
      m_basisMin(basisMin),
      m_basisMax(basisMax) {
  // Nested wrappers collapse to one. If `inner` maps 0..1 to 2..6, the stretch 0.5..1 of it
  // becomes 4..6 of its basis. One level is enough, as `inner` went through this constructor too.
  // The limits are mapped before `m_basis` is replaced, which may release `inner`.
  if (const auto* inner = m_basis->template As<MbReparamCurveT>()) {
    m_basisMin = inner->ToBasis(basisMin);
    m_basisMax = inner->ToBasis(basisMax);
    m_basis = inner->m_basis;
  }
}

template <int Dim>
double MbReparamCurveT<Dim>::ToBasis(double t) const {
  // The ends map exactly to `m_basisMin` and `m_basisMax`, on which the exact comparison in
  // `IsWhole` relies.
  return std::lerp(m_basisMin, m_basisMax, (this->IntoRange(t) - m_tMin) / (m_tMax - m_tMin));
}

template <int Dim>
std::vector<double> MbReparamCurveT<Dim>::FromBasis(const std::vector<double>& params) const {
  std::vector<double> own = q7g::ParamsWithin(params, 0, m_basisMin, m_basisMax);
  // For the stretch 0.5..2.5 shown as 0..1, a basis break at 1 lands at 0.25 and one at 2 at 0.75.
  for (double& t : own) t = std::lerp(m_tMin, m_tMax, (t - m_basisMin) / (m_basisMax - m_basisMin));
  return own;
}

template <int Dim>
auto MbReparamCurveT<Dim>::Transformed(const Matrix& matrix) const -> Ptr {
  return MakeSPtr<MbReparamCurveT>(m_basis->Transformed(matrix), m_tMin, m_tMax, m_basisMin, m_basisMax);
}

template <int Dim>
auto MbReparamCurveT<Dim>::Reversed() const -> Ptr {
  // Leaves the limits to the constructor, since computing them could round and make `IsWhole`
  // false.
  if (IsWhole()) return MakeSPtr<MbReparamCurveT>(m_basis->Reversed(), m_tMin, m_tMax);
  // Reversal mirrors the stretch within the basis range: 2..5 of 0..10 becomes 5..8.
  const double ends = m_basis->GetTMin() + m_basis->GetTMax();
  return MakeSPtr<MbReparamCurveT>(m_basis->Reversed(), m_tMin, m_tMax, ends - m_basisMax, ends - m_basisMin);
}

template <int Dim>
void MbReparamCurveT<Dim>::AppendSmoothPieces(std::vector<Ptr>& pieces) const {
  // The pieces carry the parameters of the basis or of its part, not those of this curve. A part
  // without extent adds nothing.
  if (const Ptr part = IsWhole() ? m_basis : m_basis->Trimmed(m_basisMin, m_basisMax)) part->AppendSmoothPieces(pieces);
}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbReparamCurveT<Dim>::NurbsCurve() const {
  // The part of a polyline or a contour has other parameters, so only whole curves and plain ones are converted.
  const bool keepsParams = IsWhole() || m_basis->GetBreaks().size() == 2;
  if (!keepsParams) return MbCurveT<Dim>::NurbsCurve();
  const Ptr part = IsWhole() ? m_basis : m_basis->Trimmed(m_basisMin, m_basisMax);
  const auto nurbs = part ? part->NurbsCurve() : nullptr;
  return nurbs ? nurbs->WithRange(m_tMin, m_tMax) : nullptr;
}

template <int Dim>
auto MbReparamCurveT<Dim>::Part(double t1, double t2) const -> Ptr {
  return MakeSPtr<MbReparamCurveT>(m_basis, 0, t2 - t1, ToBasis(t1), ToBasis(t2));
}

template <int Dim>
auto MbOffsetCurveT<Dim>::Shift(double t) const -> Vector {
  if constexpr (Dim == 2) {
    return m_basis->Tangent(t).Perpendicular() * m_offset;
  } else {
    // Rescaled because `offset` need not be perpendicular to the tangent: (0, 0, 2) x (0.6, 0,
    // 0.8) is only 1.2 long, but the shift must be 2.
    return Cross(m_offset, m_basis->Tangent(t)).Normalized() * m_offset.Length();
  }
}

template <int Dim>
auto MbOffsetCurveT<Dim>::FirstDer(double t) const -> Vector {
  constexpr double kProbe = 1e-6;
  // The shift changes by more than this share of its length only across a corner.
  constexpr double kJump = 1e-2;
  t = this->IntoRange(t);
  const double probe = kProbe * std::min(this->GetSpan(), 1.0);
  const Vector shift = Shift(t);
  // Falls back to `t` where the shift jumps, so that at a corner the difference is taken on one
  // side only, that of the following piece.
  const auto smoothlyReached = [&](double other) {
    return (Shift(other) - shift).Length() <= kJump * shift.Length() ? other : t;
  };
  const double before = smoothlyReached(std::max(t - probe, GetTMin()));
  const double after = smoothlyReached(std::min(t + probe, GetTMax()));
  const Vector drift = after > before ? (Shift(after) - Shift(before)) / (after - before) : Vector();
  return (m_basis->FirstDer(t) + drift) * m_matrix;
}

template <int Dim>
auto MbOffsetCurveT<Dim>::Transformed(const Matrix& matrix) const -> Ptr {
  // The new matrix goes on the right, so it acts after the existing one.
  return MakeSPtr<MbOffsetCurveT>(m_basis, m_offset, m_matrix * matrix);
}

template <int Dim>
auto MbOffsetCurveT<Dim>::Reversed() const -> Ptr {
  // Reversal flips the tangent, and the negated offset keeps the curve on the same side.
  return MakeSPtr<MbOffsetCurveT>(m_basis->Reversed(), -m_offset, m_matrix);
}

template <int Dim>
std::vector<double> MbOffsetCurveT<Dim>::Sample(const MbStepData& step) const {
  // The basis supplies seeds with its breaks; the step limits are then checked on the shifted and
  // mapped curve, whose lengths differ.
  return this->Refine(m_basis->Sample(q7g::StepsOfAngle(step.AngleLimit())), step);
}

template <int Dim>
auto MbOffsetCurveT<Dim>::Part(double t1, double t2) const -> Ptr {
  // `Trimmed` may find no extent and return null, and it starts the parameters from 0.
  Ptr part = m_basis->Trimmed(t1, t2);
  return part ? MakeSPtr<MbOffsetCurveT>(std::move(part), m_offset, m_matrix) : nullptr;
}

template class MbReparamCurveT<2>;
template class MbReparamCurveT<3>;
template class MbOffsetCurveT<2>;
template class MbOffsetCurveT<3>;
