/*
 * Passes the advanced faces of a set to AddFace in the order of the file; a null set adds nothing.
 */
#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcAdvancedBrepConverter.h"

#include "ifc/classes/IfcAdvancedFace.h"
#include "ifc/classes/IfcConnectedFaceSet.h"

namespace ZEQ::brep {

void IfcAdvancedBrepConverter::AddFaceSet(const IfcConnectedFaceSet* faceSet) {
  if (!faceSet) return;
  for (const IfcFace* face : faceSet->m_CfsFaces) {
    if (const auto* advanced = As<IfcAdvancedFace>(face)) AddFace(advanced);
  }
}

}  // namespace ZEQ::brep
