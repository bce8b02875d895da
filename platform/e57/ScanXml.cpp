/*
 * Builds the list of scans from the XML section of an E57 file. ParseScans loads the document and
 * hands each scan element to ParseScan, which gathers the record count, pose, field layout and
 * limits. The helpers rely on pugixml's null nodes and attributes, which read as empty text, so an
 * absent value becomes a default without a test of its own. Faults inside a scan travel as
 * BadElement up to ParseScans, which reports them through the file.
 */
#include "e57/ScanXml.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <pugixml.hpp>
#include <string_view>

namespace e57 {
namespace {

using Node = pugi::xml_node;

// Indexed by FieldName, so the order must match that enum: ParsePrototype turns a position found
// here into an index of the scan's fields.
constexpr std::array<std::string_view, kFieldNameCount> kFieldNames{
    "cartesianX", "cartesianY", "cartesianZ", "cartesianInvalidState",
    "intensity",  "colorRed",   "colorGreen", "colorBlue"};

// Names the faulty element but not the file, which the helpers do not know.
struct BadElement : std::runtime_error {
  BadElement(Node node, const std::string& fault)
      : std::runtime_error("the XML element \"" + std::string(node.name()) + "\" " + fault) {}
};

std::string_view TypeOf(Node node) { return node.attribute("type").value(); }
bool IsInteger(Node node) { return TypeOf(node) == "Integer" || TypeOf(node) == "ScaledInteger"; }
bool IsContainer(Node node) { return TypeOf(node) == "Structure" || TypeOf(node) == "Vector"; }
bool IsElement(Node node) { return node.type() == pugi::node_element; }

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  // Blank text has no such character; the minimum turns npos into the full length, which leaves an
  // empty text.
  text.remove_prefix(std::min(text.find_first_not_of(kSpace), text.size()));
  return text.substr(0, text.find_last_not_of(kSpace) + 1);
}

// Empty text, which absent attributes and elements also give, yields `whenEmpty`. Anything else
// must be a number to its last character and fit T, so "12abc" fails, as does "-1" for an unsigned
// T.
template <class T>
T ParseNumber(Node owner, std::string_view text, T whenEmpty) {
  text = Trimmed(text);
  if (text.empty()) return whenEmpty;
  // Neither of the from_chars functions accepts a leading plus.
  if (text.front() == '+') text.remove_prefix(1);
  const char* const end = text.data() + text.size();
  const auto isComplete = [end](auto result) { return result.ec == std::errc() && result.ptr == end; };
  T value{};
  if constexpr (std::is_integral_v<T>) {
    if (isComplete(std::from_chars(text.data(), end, value))) return value;
  } else {
    if (isComplete(fast_float::from_chars(text.data(), end, value))) return value;
  }
  throw BadElement(owner, "has a malformed number");
}

template <class T>
T Attribute(Node node, const char* name, T whenAbsent) {
  return ParseNumber(node, node.attribute(name).value(), whenAbsent);
}

// What a raw number of this element stands for.
double Scaled(Node node, double raw) {
  // Other types carry no scale, so their numbers already are the values.
  if (TypeOf(node) != "ScaledInteger") return raw;
  return raw * Attribute(node, "scale", 1.0) + Attribute(node, "offset", 0.0);
}

double ValueOf(Node node) { return Scaled(node, ParseNumber(node, node.text().get(), 0.0)); }

double PoseValue(Node parent, const char* name) {
  // The parser lets "inf" and "nan" through, and a single one would spoil the positions of the
  // whole scan.
  const double value = ValueOf(parent.child(name));
  if (!std::isfinite(value)) throw BadElement(parent, "has a number that is not finite");
  return value;
}

Pose ParsePose(Node node) {
  Pose pose;
  // Without a rotation the identity quaternion stays. A missing translation needs no such test, as
  // its null node reads as zeros.
  if (const Node rotation = node.child("rotation")) {
    pose.rotation = {PoseValue(rotation, "w"), PoseValue(rotation, "x"), PoseValue(rotation, "y"),
                     PoseValue(rotation, "z")};
  }
  const Node translation = node.child("translation");
  pose.translation = {PoseValue(translation, "x"), PoseValue(translation, "y"), PoseValue(translation, "z")};
  return pose;
}

std::optional<Range> IfFinite(Range range) {
  // The difference is finite only if both ends are and the width fits a double, so -1e308 to 1e308
  // is refused too.
  return std::isfinite(range.max - range.min) ? std::optional(range) : std::nullopt;
}

std::optional<Range> DeclaredRange(Node field) {
  if (!field.attribute("minimum") || !field.attribute("maximum")) return std::nullopt;
  const double first = Scaled(field, Attribute(field, "minimum", 0.0));
  const double last = Scaled(field, Attribute(field, "maximum", 0.0));
  // A negative scale swaps the ends: raw 0 to 100 at scale -0.5 becomes -50 to 0.
  return IfFinite({std::min(first, last), std::max(first, last)});
}

std::optional<Range> ParseLimits(Node limits, Node prototype, FieldName field) {
  const std::string name(kFieldNames[field]);
  const Node min = limits.child((name + "Minimum").c_str());
  const Node max = limits.child((name + "Maximum").c_str());
  // Both ends must be stated and form a finite range, or else the field's declaration decides. One
  // stated end is not combined with one declared end.
  const auto stated = min && max ? IfFinite({ValueOf(min), ValueOf(max)}) : std::nullopt;
  return stated ? stated : DeclaredRange(prototype.child(name.c_str()));
}

Field ParseField(Node node, size_t stream) {
  if (TypeOf(node) == "Float") {
    // Any other precision, an absent one included, means 64 bits.
    const bool single = std::string_view(node.attribute("precision").value()) == "single";
    return {.stream = stream, .isFloat = true, .bits = single ? 32u : 64u};
  }
  if (!IsInteger(node)) throw BadElement(node, "is not a number field");
  const auto minimum = Attribute<int64_t>(node, "minimum", INT64_MIN);
  const auto maximum = Attribute<int64_t>(node, "maximum", INT64_MAX);
  if (minimum > maximum) throw BadElement(node, "has a minimum above its maximum");
  // Unsigned, because the full int64_t range spans 2^64 - 1, which a signed difference cannot
  // hold.
  const uint64_t span = static_cast<uint64_t>(maximum) - static_cast<uint64_t>(minimum);
  // The width is that of the largest stored number: 0 to 1000 needs 10 bits, -5 to 2 spans 7 and
  // needs 3, and equal ends need none.
  Field field{.stream = stream, .bits = static_cast<unsigned>(std::bit_width(span)), .minimum = minimum};
  if (TypeOf(node) == "ScaledInteger") {
    field.scale = Attribute(node, "scale", 1.0);
    field.offset = Attribute(node, "offset", 0.0);
  }
  return field;
}

// Document order within `root`, without recursion, as structures may be nested to any depth.
Node NextInPrototype(Node node, Node root) {
  if (IsContainer(node) && node.first_child()) return node.first_child();
  while (node != root && !node.next_sibling()) node = node.parent();
  // The climb stops at the root, whose own siblings lie outside the prototype; the null node then
  // ends the caller's loop.
  return node == root ? Node() : node.next_sibling();
}

void ParsePrototype(Node prototype, Scan& scan) {
  for (Node node = prototype.first_child(); node; node = NextInPrototype(node, prototype)) {
    if (!IsElement(node) || IsContainer(node)) continue;
    // Every leaf takes a number, known or not, since packets hold a stream for each. If an unknown
    // field follows x, y and z, the intensity after it is stream 4, not 3.
    const size_t stream = scan.streamCount++;
    const auto known = std::ranges::find(kFieldNames, std::string_view(node.name()));
    // A nested field that shares a known name is counted as a stream but not used.
    if (known != kFieldNames.end() && node.parent() == prototype) {
      scan.fields[known - kFieldNames.begin()] = ParseField(node, stream);
    }
  }
}

void CheckCodecs(Node codecs) {
  // A prototype without any listed codec passes.
  for (const Node codec : codecs.children("vectorChild")) {
    if (!codec.child("bitPackCodec")) throw BadElement(codecs, "names a codec that is not supported");
  }
}

Scan ParseScan(Node node) {
  const Node points = node.child("points");
  const Node prototype = points.child("prototype");
  if (!prototype || !points.attribute("recordCount")) throw BadElement(node, "of a scan does not describe its points");
  CheckCodecs(points.child("codecs"));
  Scan scan;
  scan.recordCount = Attribute<uint64_t>(points, "recordCount", 0);
  scan.sectionOffset = Attribute<uint64_t>(points, "fileOffset", 0);
  scan.pose = ParsePose(node.child("pose"));
  ParsePrototype(prototype, scan);
  // Limits need the prototype as well, for the range to fall back on when the scan states none.
  scan.intensityLimits = ParseLimits(node.child("intensityLimits"), prototype, kIntensity);
  for (const FieldName color : {kRed, kGreen, kBlue}) {
    // The three colours are adjacent in FieldName, so the index runs from 0 to 2.
    scan.colorLimits[color - kRed] = ParseLimits(node.child("colorLimits"), prototype, color);
  }
  return scan;
}

}  // namespace

std::vector<Scan> ParseScans(const io::InputFile& file, std::span<const uint8_t> xml) {
  pugi::xml_document document;
  // pugixml parses a copy of the buffer, and the scans keep no reference to the document, so both
  // may go when this returns.
  const auto result = document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) file.Fail(std::string("the XML section is malformed: ") + result.description());
  const Node root = document.child("e57Root");
  if (!root) file.Fail("the XML section has no E57 root");
  std::vector<Scan> scans;
  try {
    // A file without this element gives an empty list, not an error.
    for (const Node node : root.child("data3D").children()) {
      if (IsElement(node)) scans.push_back(ParseScan(node));
    }
  } catch (const BadElement& error) {
    file.Fail(error.what());
  }
  return scans;
}

}  // namespace e57
