/*
 * Converts angles between the model's unit and radians, and IFC trim parameters into kernel curve
 * parameters. ConvertTrimParam starts with the whole parameter as residue, and each Spend moves
 * part of it into the result, segment by segment for a contour.
 */
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcUnitsConverter.h"

#include "ZEQKernel/Diagnostics.h"
#include "q7g/curves/Contour.h"

namespace ZEQ {
namespace {

constexpr double kLeastFactor = 1e-20;

// Spends an IFC parameter, the residue, along a curve, and sums the kernel parameter that it reaches.
class TrimParamConverter {
 public:
  TrimParamConverter(double ifcParameter, const IfcUnitsConverter& units) : m_residue(ifcParameter), m_units(units) {}

  double GetResidue() const { return m_residue; }
  double GetResult() const { return m_result; }

  void VisitWhole(const MbCurve3D& curve) {
    switch (curve.IsA()) {
      case MbeCurveType::Contour:
        for (const SPtr<MbCurve3D>& segment : curve.As<MbContour3D>()->GetSegments()) {
          // Segments go through Visit, not VisitWhole, so even a closed arc inside a contour takes
          // no more than its span and leaves the rest to the next segment.
          if (m_residue != 0) Visit(*segment);
        }
        return;
      // A closed arc has no cap: 450 degrees becomes 7.85 although one turn is 6.28.
      case MbeCurveType::Arc: return curve.IsClosed() ? Spend(m_residue, m_units.GetAngle(m_residue)) : Visit(curve);
      case MbeCurveType::LineSegment:
      case MbeCurveType::Polyline: return Visit(curve);
      default: return Spend(m_residue, m_residue);
    }
  }

 private:
  // Spends no more than the curve is worth.
  void Visit(const MbCurve3D& curve) {
    const double span = curve.GetSpan();
    if (curve.IsA() == MbeCurveType::Arc) {
      const double angle = m_units.GetAngle(m_residue);
      // With degrees, a residue of 120 on a quarter arc spends 90, gains 1.571 and leaves 30.
      return span > angle ? Spend(m_residue, angle) : Spend(m_units.GetRawAngle(span), span);
    }
    double worth = span;
    if (curve.IsA() == MbeCurveType::LineSegment) {
      const double metricLength = curve.GetMetricLength();
      ZEQ_ASSERT(metricLength > 1e-3);
      worth = metricLength;
    }
    if (m_residue >= worth) return Spend(worth, span);
    // A segment of length 2000 and span 1 turns a residue of 500 into 0.25. Only a negative
    // residue can arrive here with a worth of zero, and it stays unspent instead of being divided
    // by zero.
    if (worth > 0) Spend(m_residue, m_residue * span / worth);
  }

  void Spend(double cost, double gain) {
    m_residue -= cost;
    m_result += gain;
  }

  double m_residue;
  double m_result = 0;
  const IfcUnitsConverter& m_units;
};

}  // namespace

IfcUnitsConverter::IfcUnitsConverter(double planeAngleFactor, double millimetresPerUnit)
    : m_planeAngleFactor(planeAngleFactor), m_millimetresPerUnit(millimetresPerUnit) {}

double IfcUnitsConverter::GetAngle(double value) const { return value * m_planeAngleFactor; }

double IfcUnitsConverter::GetRawAngle(double angle) const {
  return std::abs(m_planeAngleFactor) > kLeastFactor ? angle / m_planeAngleFactor : 0.0;
}

double IfcUnitsConverter::ConvertTrimParam(double ifcParameter, const MbCurve3D& curve) const {
  TrimParamConverter converter(ifcParameter, *this);
  converter.VisitWhole(curve);
  ZEQ_ASSERT_MSG(std::abs(converter.GetResidue()) < 1e-3, "Trim param has been converted incorrectly");
  return converter.GetResult();
}

}  // namespace ZEQ
