#pragma once

#include <string>

#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"

namespace ZEQ {

// A debugging aid: gathers kernel objects and saves them as numbered model files. Null adds nothing.
class TracingModel {
 public:
  TracingModel& Add(const SPtr<MbSolid>& solid);
  TracingModel& Add(const SPtr<MbSurface>& surface, int name);
  TracingModel& Add(const SPtr<MbCurve3D>& curve);
  TracingModel& Add(const SPtr<MbCurve>& curve);
  TracingModel& Add(const SPtr<MbPoint3D>& point);
  TracingModel& Add(const MbCartPoint3D& point);

  // Writes all that was added so far to `prefix`_000.q7g, then _001 and so on. All models share the count.
  void SaveToFile(const std::string& prefix) const;

 private:
  MbModel m_model;
};

}  // namespace ZEQ
