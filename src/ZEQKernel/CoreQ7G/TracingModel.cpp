/*
 * Collects geometry in a kernel model and writes it to a numbered file on request. The Add methods
 * wrap their object in the kind of item that can hold it and return the tracer, so that calls can
 * be chained before SaveToFile.
 */
#include "ZEQKernel/CoreQ7G/TracingModel.h"

#include <atomic>

#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/LogTracer.h"

namespace ZEQ {
namespace {

std::string NextFileNumber() {
  constexpr size_t kLeastDigits = 3;
  // Atomic, so that threads saving at the same time get different numbers.
  static std::atomic<int32_t> counter;
  std::string digits = std::to_string(counter++);
  // 7 becomes "007", while 1000 is long enough already; the subtraction is unsigned and needs this
  // test.
  if (digits.size() < kLeastDigits) digits.insert(0, kLeastDigits - digits.size(), '0');
  return digits;
}

}  // namespace

TracingModel& TracingModel::Add(const SPtr<MbSolid>& solid) {
  if (solid) m_model.AddItem(MakeSPtr<MbInstance>(solid, MbPlacement3D::global));
  return *this;
}

TracingModel& TracingModel::Add(const SPtr<MbSurface>& surface, int name) {
  if (surface) m_model.AddItem(MakeSPtr<MbSpaceInstance>(surface), static_cast<uint32_t>(name));
  return *this;
}

TracingModel& TracingModel::Add(const SPtr<MbCurve3D>& curve) {
  if (curve) m_model.AddItem(MakeSPtr<MbSpaceInstance>(curve));
  return *this;
}

TracingModel& TracingModel::Add(const SPtr<MbCurve>& curve) {
  // A plane curve has no place in space of its own, so it lies in the plane of the global
  // placement.
  if (curve) m_model.AddItem(MakeSPtr<MbPlaneInstance>(curve, MbPlacement3D::global));
  return *this;
}

TracingModel& TracingModel::Add(const SPtr<MbPoint3D>& point) {
  if (point) m_model.AddItem(MakeSPtr<MbSpaceInstance>(point));
  return *this;
}

TracingModel& TracingModel::Add(const MbCartPoint3D& point) { return Add(MakeSPtr<MbPoint3D>(point)); }

void TracingModel::SaveToFile(const std::string& prefix) const {
  const std::string path = prefix + "_" + NextFileNumber() + ".q7g";
  ImporterQ7G::WriteModel(path, m_model);
  LogTracer::Instance().Log() << "Saved trace file " << path;
}

}  // namespace ZEQ
