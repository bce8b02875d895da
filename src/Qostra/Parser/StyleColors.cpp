/*
 * Turns the textual descriptions of surface styles into colours and keeps each result by style id.
 * The constructor stores only pointers to the texts; Find parses a text when it first meets the
 * style and overwrites the entry with the outcome, which is a colour, a valid lack of one, or
 * unusable. An unusable style lets the search go on to the next one of the table, while a usable
 * one ends it.
 */
#include "Qostra/Parser/StyleColors.h"

#include <cmath>

#include "ZEQKernel/Variant.h"

namespace Qostra {
namespace {

using ZEQ::Variant;
using ZEQ::VariantMap;

// Ratios outside 0 to 1 are kept, as far as they fit an int.
int ToComponent(const Variant& ratio) {
  constexpr double kLargestRatio = 1e6;
  // Clamping comes before rounding, so that the cast gets at most 1e6 times kFull; a ratio of 2
  // gives twice kFull.
  return static_cast<int>(std::lround(std::clamp(ratio.AsDouble(), -kLargestRatio, kLargestRatio) * IfcColor::kFull));
}

// The first rendering or shading among the elements of a surface style, or null.
const Variant* FindShading(const ZEQ::VariantArray& elements) {
  for (const Variant& element : elements) {
    if (!element.Is(Variant::Type::Map)) continue;
    // Rendering wins within one element, but an earlier element with only a shading wins over a
    // later one with a rendering.
    for (const std::string_view key : {"SurfaceStyleRendering", "SurfaceStyleShading"}) {
      if (element.RefMap().contains(key)) return &element.RefMap()(key);
    }
  }
  return nullptr;
}

std::optional<IfcColor> ColorOfShading(const Variant& shading) {
  if (!shading.Is(Variant::Type::Map) || !shading.RefMap().ContainsMap("SurfaceColour")) return std::nullopt;
  const VariantMap& rgb = shading.RefMap()("SurfaceColour").RefMap();
  if (!rgb.ContainsNumber("Red") || !rgb.ContainsNumber("Green") || !rgb.ContainsNumber("Blue")) return std::nullopt;
  const Variant& transparency = shading.RefMap()("Transparency");
  if (!transparency.Is(Variant::Type::Invalid) && !transparency.IsNumber()) return std::nullopt;
  return IfcColor{ToComponent(rgb("Red")), ToComponent(rgb("Green")), ToComponent(rgb("Blue")),
                  IfcColor::kFull - ToComponent(transparency)};
}

}  // namespace

StyleColors::StyleColors(const ifcapi::StyleCatalogue& catalogue) : m_entries(catalogue.size()) {
  for (const auto& [name, style] : catalogue) m_entries.try_emplace(style.id, Entry{.unparsed = &style.properties});
}

std::optional<IfcColor> StyleColors::Find(const ifcapi::IfcStylesTable& table) {
  for (const ifcapi::IfcStylesTable::StyleInfo& style : table.styles) {
    if (style.type != ifcapi::IfcType::IfcSurfaceStyle) continue;
    const auto found = m_entries.find(style.id);
    if (found == m_entries.end()) continue;
    Entry& entry = found->second;
    // The new entry has a null `unparsed`, so a failed parse is not repeated either.
    if (entry.unparsed) entry = Parse(*entry.unparsed);
    if (entry.isUsable) return entry.color;
  }
  return std::nullopt;
}

StyleColors::Entry StyleColors::Parse(const std::string& description) {
  Variant document = Variant::Parse(description);
  if (document.Is(Variant::Type::Invalid)) return {};
  // A text that parses to something other than a map counts as a style without colour and ends the
  // search in Find, whereas an Invalid result lets it go on.
  if (!document.Is(Variant::Type::Map)) return {.isUsable = true};

  Variant& elements = document.ShareMap()["Styles"];
  elements.TransformMapToArray();
  const Variant* shading = elements.Is(Variant::Type::Array) ? FindShading(elements.RefArray()) : nullptr;
  if (!shading) return {.isUsable = true};
  const std::optional<IfcColor> color = ColorOfShading(*shading);
  return {.isUsable = color.has_value(), .color = color};
}

}  // namespace Qostra
