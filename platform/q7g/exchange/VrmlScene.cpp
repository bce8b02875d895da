/*
 * Parses VRML text by recursive descent, eating `m_text` from the front. `Statement` reads a node
 * through `NewNode` and `Body`, whose values may hold statements again. A prototype is kept as
 * text and parsed afresh at each use, with `Expand` swapping the text and the scope for the while.
 * Nodes and fields live in deques, whose elements stay put as more are added at the end, so plain
 * pointers link them. Types and names are views, so the text must outlive the scene.
 */
#include "q7g/exchange/VrmlScene.h"

#include <algorithm>
#include <charconv>

#include "base/Ascii.h"

namespace q7g::vrml {
namespace {

using exchange::FormatError;
using Fields = std::map<std::string_view, const Field*>;

constexpr std::string_view kSpaces = " \t\r\n,";
constexpr std::string_view kWordEnds = " \t\r\n,{}[]\"#";
constexpr std::string_view kPunctuation = "{}[]";
constexpr int kHexadecimal = 16;

struct Prototype {
  Fields defaults;
  std::string_view body;
};

// What the names of the file, or of one use of a prototype, stand for.
struct Scope {
  std::map<std::string_view, const Node*> nodes;
  Fields arguments;
};

bool StartsNumber(char c) { return base::IsDigit(c) || c == '-' || c == '+' || c == '.'; }

class Parser {
 public:
  explicit Parser(std::string_view text) : m_text(text), m_budget(text.size()) {}

  Scene Parse() {
    m_scene.roots = Statements();
    // Moving the deques keeps the addresses of their elements, so the pointers in roots and fields
    // stay good.
    return std::move(m_scene);
  }

 private:
  // The next character that is neither space nor comment; 0 at the end.
  char Peek() {
    for (exchange::SkipAny(m_text, kSpaces); m_text.starts_with('#'); exchange::SkipAny(m_text, kSpaces)) {
      exchange::TakeUntil(m_text, "\r\n");
    }
    return m_text.empty() ? '\0' : m_text.front();
  }

  // A word, a string or a bracket.
  std::string_view Take() {
    const char first = Peek();
    if (m_text.empty()) throw FormatError("it is cut short");
    if (first != '"' && kPunctuation.find(first) == kPunctuation.npos) return exchange::TakeUntil(m_text, kWordEnds);
    size_t last = 0;
    if (first == '"') {
      // The token keeps its quotes, and a backslash makes the loop step over the character after
      // it: in "a\"b" the scan goes from 2 to 4 and stops at 5, which gives six characters. An
      // unclosed string runs to the end of the text, as `substr` cuts the length.
      for (last = 1; last < m_text.size() && m_text[last] != '"'; ++last) last += m_text[last] == '\\';
    }
    const std::string_view token = m_text.substr(0, last + 1);
    m_text.remove_prefix(token.size());
    return token;
  }

  bool TakeIf(std::string_view token) {
    Peek();
    // A match of the first letters is not enough: for `IS`, the word `ISLAND` gets past this test,
    // is taken whole, found different and put back. At the end of the text the answer is false,
    // with no exception.
    if (!m_text.starts_with(token)) return false;
    const std::string_view before = m_text;
    if (Take() == token) return true;
    m_text = before;
    return false;
  }

  void Expect(std::string_view token) {
    if (Take() != token) throw FormatError("a '" + std::string(token) + "' is missing");
  }

  // What stands between a bracket and its partner.
  std::string_view Enclosed(std::string_view open, std::string_view close) {
    Expect(open);
    const char* const start = m_text.data();
    // Counts whole tokens, so a bracket inside a string or comment does not disturb the depth. A
    // missing partner ends in the exception of `Take`.
    for (size_t depth = 1; depth > 0;) {
      const std::string_view token = Take();
      depth = depth + (token == open) - (token == close);
    }
    return {start, m_text.data() - close.size()};
  }

  double TakeNumber() {
    std::string_view word = Take();
    if (uint32_t bits = 0; base::StartsWithIgnoringCase(word, "0x")) {
      std::from_chars(word.data() + 2, word.data() + word.size(), bits, kHexadecimal);
      return bits;
    }
    const std::optional<double> number = exchange::TakeNumber(word);
    if (!number || !word.empty() || !exchange::IsPlausible(*number)) throw FormatError("a number is damaged");
    return *number;
  }

  bool TakeLiteral(Field& field) {
    if (StartsNumber(Peek())) {
      field.numbers.push_back(TakeNumber());
    } else if (Peek() == '"') {
      Take();
    } else if (TakeIf("TRUE")) {
      field.numbers.push_back(1);
    } else if (TakeIf("FALSE")) {
      field.numbers.push_back(0);
    } else {
      return false;
    }
    return true;
  }

  // Null for a value that a prototype passes on but does not have.
  const Field* Value() {
    if (TakeIf("IS")) return m_scope.arguments[Take()];
    Field& field = m_scene.fields.emplace_back();
    if (TakeIf("[")) {
      while (!TakeIf("]")) {
        if (!TakeLiteral(field)) Statement(field.nodes);
      }
    } else if (TakeLiteral(field)) {
      while (TakeLiteral(field)) continue;
    } else {
      Statement(field.nodes);
    }
    return &field;
  }

  // A member of a script, or of the interface of a prototype.
  bool TakeDeclaration(Fields& fields) {
    const bool hasValue = TakeIf("field") || TakeIf("exposedField");
    if (!hasValue && !TakeIf("eventIn") && !TakeIf("eventOut")) return false;
    Take();
    const std::string_view name = Take();
    if (hasValue) {
      fields[name] = Value();
    } else if (TakeIf("IS")) {
      Take();
    }
    return true;
  }

  // A statement that gives no node.
  bool TakeRouteOrPrototype() {
    if (TakeIf("ROUTE")) {
      Take();
      Expect("TO");
      Take();
    } else if (TakeIf("EXTERNPROTO")) {
      Take();
      Enclosed("[", "]");
      Value();
    } else if (TakeIf("PROTO")) {
      const std::string_view name = Take();
      Prototype prototype;
      Expect("[");
      while (TakeDeclaration(prototype.defaults)) continue;
      Expect("]");
      prototype.body = Enclosed("{", "}");
      m_prototypes[name] = std::move(prototype);
    } else {
      return false;
    }
    return true;
  }

  Fields Body() {
    Fields fields;
    Expect("{");
    while (!TakeIf("}")) {
      if (TakeRouteOrPrototype() || TakeDeclaration(fields)) continue;
      const std::string_view name = Take();
      // A null is left out: should these fields become the arguments of a prototype, its key would
      // keep `merge` in `Expand` from supplying the default.
      if (const Field* value = Value()) fields[name] = value;
    }
    return fields;
  }

  // The first node of the prototype's body, read anew with these arguments.
  const Node* Expand(Prototype prototype, Fields arguments) {
    // Charged at each use, as prototypes built on one another multiply: with ten levels above it
    // that each use the one below twice, a body is read 1024 times.
    m_budget.Spend(prototype.body.size() + sizeof(Fields) * (prototype.defaults.size() + 1));
    // Keeps the arguments that were given and adds the defaults for the others. This moves entries
    // out of `defaults`, so the prototype has to come as a copy.
    arguments.merge(prototype.defaults);
    const std::string_view rest = std::exchange(m_text, prototype.body);
    // The body starts with no node names and sees just its arguments, and the names it defines go
    // with its scope. The depth is not reset, so a body that uses its own prototype runs into the
    // limit in `Statement`.
    Scope outer = std::exchange(m_scope, {{}, std::move(arguments)});
    const std::vector<const Node*> nodes = Statements();
    m_scope = std::move(outer);
    m_text = rest;
    return nodes.empty() ? nullptr : nodes.front();
  }

  const Node* NewNode() {
    const std::string_view type = Take();
    Fields fields = Body();
    if (const auto found = m_prototypes.find(type); found != m_prototypes.end()) {
      return Expand(found->second, std::move(fields));
    }
    Node& node = m_scene.nodes.emplace_back(Node{type, std::move(fields)});
    // The children are complete by now, so their heights are final: a node without any has 0, its
    // parent at least 1. `m_depth` cannot stand in for this, since a chain of `DEF` nodes that
    // each `USE` the one before grows deep while the text stays flat.
    for (const auto& entry : node.fields) {
      const std::span<const Node* const> children = node.Nodes(entry.first);
      m_budget.Spend(children.size_bytes());
      for (const Node* child : children) node.height = std::max(node.height, child->height + 1);
    }
    RequireShallow(node.height);
    return &node;
  }

  // A name counts from the end of its node on, so no node can hold itself.
  void Statement(std::vector<const Node*>& nodes) {
    RequireShallow(++m_depth);
    const Node* node = nullptr;
    if (TakeIf("USE")) {
      node = m_scope.nodes[Take()];
    } else if (TakeIf("DEF")) {
      const std::string_view name = Take();
      node = NewNode();
      m_scope.nodes[name] = node;
    } else if (!TakeIf("NULL") && !TakeRouteOrPrototype()) {
      node = NewNode();
    }
    if (node) nodes.push_back(node);
    --m_depth;
  }

  std::vector<const Node*> Statements() {
    std::vector<const Node*> nodes;
    // `Peek` drops trailing spaces and comments, so that an empty text means the end and `Take` is
    // not asked for a token that is not there.
    for (Peek(); !m_text.empty(); Peek()) Statement(nodes);
    return nodes;
  }

  static void RequireShallow(int depth) {
    if (depth > exchange::kMostNesting) throw FormatError("its nodes nest too deeply");
  }

  std::string_view m_text;
  exchange::WorkBudget m_budget;
  int m_depth = 0;
  Scope m_scope;
  std::map<std::string_view, Prototype> m_prototypes;
  Scene m_scene;
};

// A declared field can hold a null, which the callers treat like a field that is missing.
const Field* FindField(const Node& node, std::string_view name) {
  const auto found = node.fields.find(name);
  return found == node.fields.end() ? nullptr : found->second;
}

}  // namespace

std::span<const double> Node::Numbers(std::string_view field) const {
  const Field* value = FindField(*this, field);
  return value ? value->numbers : std::span<const double>();
}

std::span<const Node* const> Node::Nodes(std::string_view field) const {
  const Field* value = FindField(*this, field);
  return value ? value->nodes : std::span<const Node* const>();
}

double Node::Number(std::string_view field, double otherwise) const {
  const std::span<const double> numbers = Numbers(field);
  return numbers.empty() ? otherwise : numbers.front();
}

MbVector3D Node::Vector(std::string_view field, const MbVector3D& otherwise) const {
  const std::span<const double> numbers = Numbers(field);
  return numbers.size() < 3 ? otherwise : MbVector3D(numbers[0], numbers[1], numbers[2]);
}

std::span<const double> Node::Numbers(std::string_view nodeField, std::string_view field) const {
  const std::span<const Node* const> holders = Nodes(nodeField);
  return holders.empty() ? std::span<const double>() : holders.front()->Numbers(field);
}

Scene ParseScene(std::string_view text) { return Parser(text).Parse(); }

}  // namespace q7g::vrml
