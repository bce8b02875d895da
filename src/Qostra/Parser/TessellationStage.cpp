#include "Qostra/Parser/TessellationStage.h"

#include "Qostra/Parser/GeoData.h"
#include "Qostra/Parser/IfcObjects.h"
#include "Qostra/Parser/IfcParserImpl.h"
#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTranslator.h"

namespace Qostra {

TessellationStage::TessellationStage(const IfcParserImpl& parser, const IfcObjects& file)
    : m_translator(std::make_shared<ifcapi::IfcTranslator>(file.reader, false)),
      m_job(file.tree->GetNearest3DContextId(), m_translator->ParseStyles(), get_scale_factor(file.tree)),
      m_creator(m_translator, parser.GetCreatorParams(), parser.storage, parser.solidStorage, parser.checkSolids) {
  // Most elements bring an item of their own, so that the set grows to about their number.
  m_job.sentMeshIds.reserve(file.elements.size());
}

}  // namespace Qostra
