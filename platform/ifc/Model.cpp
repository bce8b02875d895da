/*
 * Takes over the parts of a linked file and walks its entities once to note their types and the
 * first project.
 */
#include "ifc/Model.h"

#include "ifc/classes/IfcProject.h"

BuildingModel::BuildingModel(ifc::FileHeader header, ifc::Arena arena, ifc::EntityIndex index,
                             std::vector<std::string> errors)
    : m_header(std::move(header)), m_arena(std::move(arena)), m_index(std::move(index)), m_errors(std::move(errors)) {
  m_types.reserve(Entities().size());
  for (const BuildingEntity* entity : Entities()) {
    // `All` pairs types and entities by position, so both must keep the same order.
    m_types.push_back(entity->type());
    if (!m_project) m_project = As<IfcProject>(entity);
  }
}
