#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// A tree of any depth and width. No operation recurses, since both come from the file.
namespace UnboundedTree {

// A node owns its first child and its next sibling; DeleteNode frees them.
template <class Data, class Element>
struct TreeNode {
  Data data;
  std::vector<std::weak_ptr<Element>> elements;
  TreeNode* parent = nullptr;
  TreeNode* firstChild = nullptr;
  TreeNode* nextSibling = nullptr;
};

// Walks a tree in pre-order and knows the depth below its start. The end has no node and depth -1.
template <class Node>
class PreOrderIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Node;
  using difference_type = std::ptrdiff_t;
  using pointer = Node*;
  using reference = Node&;

  PreOrderIterator() = default;
  explicit PreOrderIterator(Node* start) : m_node(start), m_depth(start ? 0 : -1) {}

  Node& operator*() const { return *m_node; }
  Node* operator->() const { return m_node; }
  Node* node() const { return m_node; }
  int depth() const { return m_depth; }
  bool operator==(const PreOrderIterator& other) const { return m_node == other.m_node; }

  PreOrderIterator& operator++() {
    if (m_node->firstChild) {
      m_node = m_node->firstChild;
      ++m_depth;
      return *this;
    }
    for (; m_depth > 0 && !m_node->nextSibling; --m_depth) m_node = m_node->parent;
    if (m_depth == 0) return *this = PreOrderIterator();
    m_node = m_node->nextSibling;
    return *this;
  }

  PreOrderIterator operator++(int) {
    const PreOrderIterator before = *this;
    ++*this;
    return before;
  }

 private:
  Node* m_node = nullptr;
  int m_depth = -1;
};

// Walks a node and the siblings that follow it.
template <class Node>
class SiblingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Node;
  using difference_type = std::ptrdiff_t;
  using pointer = Node*;
  using reference = Node&;

  SiblingIterator() = default;
  explicit SiblingIterator(Node* start) : m_node(start) {}

  Node& operator*() const { return *m_node; }
  Node* operator->() const { return m_node; }
  Node* node() const { return m_node; }
  bool operator==(const SiblingIterator&) const = default;

  SiblingIterator& operator++() {
    m_node = m_node->nextSibling;
    return *this;
  }

  SiblingIterator operator++(int) {
    const SiblingIterator before = *this;
    ++*this;
    return before;
  }

 private:
  Node* m_node = nullptr;
};

// A node and everything below it, for a range-based loop in pre-order.
template <class Node>
struct Subtree {
  PreOrderIterator<Node> begin() const { return PreOrderIterator<Node>(root); }
  PreOrderIterator<Node> end() const { return {}; }

  Node* root = nullptr;
};

// Frees the node and, when recursive, its subtree and its following siblings with theirs.
template <class Data, class Element>
void DeleteNode(TreeNode<Data, Element>* node, bool recursive) noexcept {
  if (!recursive) {
    delete node;
    return;
  }
  while (node) {
    auto* next = node->firstChild;
    if (next) {
      // Rotating the child in front of its parent flattens the tree without needing memory.
      node->firstChild = next->nextSibling;
      next->nextSibling = node;
    } else {
      next = node->nextSibling;
      delete node;
    }
    node = next;
  }
}

// Copies the source with its subtree into the slot, reusing the nodes that are there. Below a parent the source's
// following siblings are copied too.
template <class Data, class Element>
void CopyNode(const TreeNode<Data, Element>* source, TreeNode<Data, Element>*& slot,
              std::type_identity_t<TreeNode<Data, Element>>* parent) {
  using Node = TreeNode<Data, Element>;
  struct Step {
    const Node* source;
    Node** slot;
    Node* parent;
  };
  std::vector<Step> pending{{source, &slot, parent}};
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    if (!step.source) continue;
    if (!*step.slot) *step.slot = new Node;
    Node* copy = *step.slot;
    copy->parent = step.parent;
    if (copy != step.source) {
      copy->data = step.source->data;
      copy->elements = step.source->elements;
    }
    if (step.parent) pending.push_back({step.source->nextSibling, &copy->nextSibling, step.parent});
    pending.push_back({step.source->firstChild, &copy->firstChild, copy});
  }
}

}  // namespace UnboundedTree
