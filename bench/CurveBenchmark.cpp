/*
 * Measures how the cost of converting and sampling a composite curve depends on its number of
 * segments, when all of them refer to the same offset spline. The IFC text is generated and parsed
 * once, and the timed loop then converts the parsed curve afresh on each pass. A counter shows how
 * many segments the converted contour has.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "ZEQIfcReader/IfcReaderOS/Curves/Curves3D.h"
#include "ifc/StepReader.h"
#include "ifc/classes/IfcCurve.h"
#include "q7g/curves/Contour.h"

namespace {

// A composite curve whose `repeats` segments all run along one offset of a spline through 40 points, a few bytes
// each.
std::string RepeatedOffsetSpline(int repeats) {
  std::string text = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n";
  std::string points, multiplicities = "3", knots = "0.";
  for (int i = 0; i < 40; ++i) {
    // The y values form a sawtooth: they climb from 0 to 6 and drop back to 0 at every seventh
    // point.
    text += "#" + std::to_string(i + 1) + "=IFCCARTESIANPOINT((" + std::to_string(i) + ".," + std::to_string(i % 7) +
            ".,0.));\n";
    points += (i ? ",#" : "#") + std::to_string(i + 1);
  }
  // Degree 2 with 40 points needs 40 + 2 + 1 = 43 knots: 3 at each end and 37 single ones between
  // them, at 1 to 37.
  for (int i = 1; i < 38; ++i) multiplicities += ",1", knots += "," + std::to_string(i) + ".";
  text += "#41=IFCBSPLINECURVEWITHKNOTS(2,(" + points + "),.UNSPECIFIED.,.F.,.F.,(" + multiplicities + ",3),(" + knots +
          ",38.),.UNSPECIFIED.);\n#42=IFCDIRECTION((0.,0.,1.));\n#43=IFCOFFSETCURVE3D(#41,1.,.F.,#42);\n"
          "#44=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#43);\n#45=IFCCOMPOSITECURVE((#44";
  // Each repeat adds only another reference to the same segment, so 3 repeats give (#44,#44,#44).
  for (int i = 1; i < repeats; ++i) text += ",#44";
  return text + "),.F.);\nENDSEC;\nEND-ISO-10303-21;\n";
}

// Converting the composite and sampling it, as meshing and sweeping do.
void RepeatedSegments(benchmark::State& state) {
  const auto model = ifc::ReadStepText(RepeatedOffsetSpline(static_cast<int>(state.range(0))));
  // Relies on the composite being the last curve in the text.
  const IfcCurve* composite = model->All<IfcCurve>().back();
  const ZEQ::IfcUnitsConverter units(1);
  size_t segments = 0;
  for (auto _ : state) {
    const SPtr<MbCurve3D> curve = ZEQ::crv3d::convCurve3D(composite, units);
    benchmark::DoNotOptimize(curve->SamplePoints({}));
    segments = curve->As<MbContour3D>()->GetSegmentsCount();
  }
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(RepeatedSegments)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
