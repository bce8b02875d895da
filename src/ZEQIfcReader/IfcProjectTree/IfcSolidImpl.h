#pragma once

#include <memory>

#include "ZEQIfcReader/IfcProjectTree/IfcSolid.h"
#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"

namespace ifcapi {

// What an `IfcSolid` holds, and the ways to make one. A null argument gives null.
class TIfcSolidImpl {
 public:
  explicit TIfcSolidImpl(std::shared_ptr<MbModel> model) : m_model(std::move(model)) {}

  // A model of one instance of the solid, at the identity placement.
  static std::shared_ptr<IfcSolid> create(SPtr<MbSolid> solid);
  // These two share the model. The second gives null for one without items.
  static std::shared_ptr<IfcSolid> create(std::shared_ptr<MbModel> model);
  static std::shared_ptr<IfcSolid> createMultiSolid(std::shared_ptr<MbModel> model);

  // True unless the first item is an instance of a closed solid.
  bool check() const;

  const MbModel* GetModel() const { return m_model.get(); }

 private:
  std::shared_ptr<MbModel> m_model;
};

}  // namespace ifcapi
