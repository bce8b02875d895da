#pragma once

#include <memory>
#include <vector>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/UnboundedTree.h"

namespace ifcapi {

class TIfcElement;
class TIfcStructure;

// One spatial structure of the project tree with the elements placed in it.
using ProjectNode = UnboundedTree::TreeNode<TIfcStructure, TIfcElement>;

using ElementLink = std::weak_ptr<TIfcElement>;
using ElementLinks = std::vector<ElementLink>;
using NodeLinks = std::vector<const ProjectNode*>;
using SharedElements = std::vector<std::shared_ptr<TIfcElement>>;

}  // namespace ifcapi
