#pragma once

#include "Qostra/Parser/IfcTessellationCreator.h"

namespace Qostra {

class IfcObjects;
class IfcParserImpl;

// The tessellation of one file's objects into a parser's storages, with its settings.
class TessellationStage {
 public:
  // The file must have a tree and a reader.
  TessellationStage(const IfcParserImpl& parser, const IfcObjects& file);

  // For a structure or an element of the file's tree.
  template <class Object>
  TessellationResult Tessellate(const Object& object) {
    return m_creator.CreateTessellation(object, m_job);
  }

 private:
  std::shared_ptr<ifcapi::IfcTranslator> m_translator;
  TessellationJob m_job;
  IfcTessellationCreator m_creator;
};

}  // namespace Qostra
