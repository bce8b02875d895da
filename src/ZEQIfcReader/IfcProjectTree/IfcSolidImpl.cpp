/*
 * Wraps a solid or a model in a handle and tests whether the first item leads to a closed solid;
 * the solid overload of create builds a one-item model and goes through the model overload, as
 * createMultiSolid does.
 */
#include "ZEQIfcReader/IfcProjectTree/IfcSolidImpl.h"

#include "ZEQKernel/Diagnostics.h"

namespace ifcapi {

std::shared_ptr<IfcSolid> TIfcSolidImpl::create(SPtr<MbSolid> solid) {
  if (!ZEQ_ASSERT(solid)) return nullptr;
  auto model = std::make_shared<MbModel>();
  model->AddItem(MakeSPtr<MbInstance>(std::move(solid), MbPlacement3D()));
  return create(std::move(model));
}

std::shared_ptr<IfcSolid> TIfcSolidImpl::create(std::shared_ptr<MbModel> model) {
  if (!ZEQ_ASSERT(model)) return nullptr;
  return std::make_shared<IfcSolid>(std::make_unique<TIfcSolidImpl>(std::move(model)));
}

std::shared_ptr<IfcSolid> TIfcSolidImpl::createMultiSolid(std::shared_ptr<MbModel> model) {
  if (!ZEQ_ASSERT(model) || !ZEQ_ASSERT(model->ItemsCount() != 0)) return nullptr;
  return create(std::move(model));
}

bool TIfcSolidImpl::check() const {
  const MbModel* model = GetModel();
  if (!ZEQ_ASSERT(model) || !ZEQ_ASSERT(model->ItemsCount() != 0)) return true;
  const auto* pInstance = ItemAs<MbInstance>(model->GetItems().front().get());
  if (!ZEQ_ASSERT(pInstance)) return true;
  const auto* pSolid = ItemAs<MbSolid>(pInstance->GetItem().get());
  if (!ZEQ_ASSERT(pSolid)) return true;
  const MbFaceShell* pShell = pSolid->GetShell().get();
  // A missing shell counts as a defect as well, and the short circuit keeps IsClosed from being
  // called on null.
  return !ZEQ_ASSERT(pShell) || !pShell->IsClosed();
}

}  // namespace ifcapi
