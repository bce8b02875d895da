/*
 * Double dispatch over the kinds of property: a property's `Accept` picks the operation for its
 * concrete class. Since the defaults all end in `VisitProperty`, a visitor may override that one
 * to treat every kind alike, or single kinds to treat them apart. An override for one kind does
 * not reach `VisitProperty` unless it calls it.
 */
#pragma once

#include "ZEQKernel/ZEQProperties.h"

namespace ZEQ {

// `Property::Accept` calls the operation of the property's kind. Those not overridden go on to `VisitProperty`.
class Visitor {
 public:
  virtual ~Visitor() = default;

  // Does nothing by default, so kinds that a visitor does not care for are passed over.
  virtual void VisitProperty(const Property&) {}
  virtual void VisitBoolProperty(const BoolProperty& property) { VisitProperty(property); }
  virtual void VisitIntProperty(const IntProperty& property) { VisitProperty(property); }
  virtual void VisitFloatProperty(const FloatProperty& property) { VisitProperty(property); }
  virtual void VisitDoubleProperty(const DoubleProperty& property) { VisitProperty(property); }
  virtual void VisitStringProperty(const StringProperty& property) { VisitProperty(property); }
  virtual void VisitCompositeProperty(const CompositeProperty& property) { VisitProperty(property); }
  virtual void VisitBoolArrayProperty(const BoolArrayProperty& property) { VisitProperty(property); }
  virtual void VisitIntArrayProperty(const IntArrayProperty& property) { VisitProperty(property); }
  virtual void VisitFloatArrayProperty(const FloatArrayProperty& property) { VisitProperty(property); }
  virtual void VisitDoubleArrayProperty(const DoubleArrayProperty& property) { VisitProperty(property); }
  virtual void VisitStringArrayProperty(const StringArrayProperty& property) { VisitProperty(property); }
  virtual void VisitCompositeArrayProperty(const CompositeArrayProperty& property) { VisitProperty(property); }
};

}  // namespace ZEQ
