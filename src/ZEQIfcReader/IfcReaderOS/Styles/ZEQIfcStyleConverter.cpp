#include "ZEQIfcReader/IfcReaderOS/Styles/ZEQIfcStyleConverter.h"

#include <cmath>

#include "ZEQKernel/TextUtils.h"
#include "ZEQKernel/Variant.h"
#include "ifc/classes/IfcCurveStyle.h"
#include "ifc/classes/IfcFillAreaStyle.h"
#include "ifc/classes/IfcPresentationStyle.h"
#include "ifc/classes/IfcSurfaceStyle.h"
#include "ifc/classes/IfcTextStyle.h"

namespace ZEQ {
namespace {

using ifc::Type;
using ifc::Value;

// Gives the invalid value for what is to have no key.
using Converter = Variant (*)(const Value&);

// A number, a truth value or a text.
Variant getPlain(const Value& value) {
  switch (value.kind()) {
    case ifc::Kind::Real: return std::isfinite(*value.real()) ? Variant(*value.real()) : Variant();
    case ifc::Kind::Integer: return *value.integer();
    case ifc::Kind::Boolean: return value.boolean().IsTrue();
    case ifc::Kind::Text:
    case ifc::Kind::Enumeration: return value.toString();
    default: return {};
  }
}

// An attribute, how it is converted, and its key where that is not its name.
struct Field {
  std::string_view attribute;
  Converter convert = getPlain;
  std::string_view key = attribute;
};

void Put(VariantMap& map, std::string_view key, Variant value) {
  if (!value.Is(Variant::Type::Invalid)) map(std::string(key), std::move(value));
}

void AddFields(const Value& value, std::initializer_list<Field> fields, VariantMap& map) {
  const BuildingEntity* entity = value.entity();
  if (!entity) return;
  for (const Field& field : fields) {
    if (const Value member = entity->getAttribute(field.attribute)) Put(map, field.key, field.convert(member));
  }
}

VariantMap MapOf(const Value& value, std::initializer_list<Field> fields) {
  VariantMap map;
  AddFields(value, fields, map);
  return map;
}

VariantMap Wrap(std::string_view key, Variant value) {
  VariantMap map;
  Put(map, key, std::move(value));
  return map;
}

// One alternative of a select, under the name of its class.
VariantMap Alternative(const Value& value, Variant description) {
  constexpr std::string_view kClassPrefix = "Ifc";
  return Wrap(std::string_view(value.className()).substr(kClassPrefix.size()), std::move(description));
}

template <Converter convert = getPlain>
Variant getList(const Value& list) {
  VariantArray array;
  for (const Value& item : list.items()) {
    if (Variant converted = convert(item); !converted.Is(Variant::Type::Invalid)) array.push_back(std::move(converted));
  }
  return array;
}

// For the lists that have their key even when they are empty.
template <Converter convert>
void AddList(const Value& owner, std::string_view attribute, VariantMap& map) {
  Put(map, attribute, getList<convert>(owner.entity()->getAttribute(attribute)));
}

void AddNameAndId(const IfcPresentationStyle& style, VariantMap& description, int& errors) {
  if (style.m_Name) description("Name", DecodedOrUnknown(GetStyleName(style), errors));
  description("id", style.id());
}

// Pieces that several kinds of style share.

Variant getCartPoint(const Value& point) { return getList(point.entity()->getAttribute("Coordinates")); }

Variant getDirection(const Value& direction) { return getList(direction.entity()->getAttribute("DirectionRatios")); }

Variant getSize(const Value& size) { return Is<IfcSizeSelect>(size) ? getPlain(size) : Variant(); }

Variant getPreDefinedItem(const Value& item) { return MapOf(item, {{"Name", getPlain, "DefName"}}); }

Variant getExternalReference(const Value& reference) {
  return MapOf(reference, {{"Name"}, {"Location"}, {"Identification"}});
}

Variant getRgbColor(const Value& colour) {
  return Is<IfcColourRgb>(colour) ? MapOf(colour, {{"Name"}, {"Red"}, {"Green"}, {"Blue"}}) : VariantMap();
}

Variant getColor(const Value& colour) {
  return Is<IfcPreDefinedColour>(colour) ? getPreDefinedItem(colour) : getRgbColor(colour);
}

Variant getColorOrFactor(const Value& value) {
  return IsExactly<IfcNormalisedRatioMeasure>(value) ? Alternative(value, getPlain(value)) : getRgbColor(value);
}

// Surface styles.

Variant getSpecularHighlight(const Value& highlight) {
  return Is<IfcSpecularHighlightSelect>(highlight) ? Alternative(highlight, getPlain(highlight)) : VariantMap();
}

VariantMap getShading(const Value& shading) {
  return MapOf(shading, {{"SurfaceColour", getRgbColor}, {"Transparency"}});
}

VariantMap getRendering(const Value& rendering) {
  VariantMap map = getShading(rendering);
  AddFields(rendering,
            {{"DiffuseColour", getColorOrFactor},
             {"TransmissionColour", getColorOrFactor},
             {"DiffuseTransmissionColour", getColorOrFactor},
             {"ReflectionColour", getColorOrFactor},
             {"SpecularColour", getColorOrFactor},
             {"SpecularHighlight", getSpecularHighlight},
             {"ReflectanceMethod"}},
            map);
  return map;
}

VariantMap getLighting(const Value& lighting) {
  return MapOf(lighting, {{"DiffuseTransmissionColour", getRgbColor},
                          {"DiffuseReflectionColour", getRgbColor},
                          {"TransmissionColour", getRgbColor},
                          {"ReflectanceColour", getRgbColor}});
}

Variant getTextureTransform(const Value& transform) {
  return MapOf(transform, {{"Axis1", getDirection}, {"Axis2", getDirection}, {"LocalOrigin", getCartPoint}, {"Scale"}});
}

Variant getParameters(const Value& parameters) { return parameters.items().empty() ? Variant() : getList(parameters); }

// Two bytes for each character of the pixel's text, the low one first.
Variant getPixel(const Value& pixel) {
  Variant::Bytes bytes;
  for (const unsigned char character : pixel.toString()) bytes.insert(bytes.end(), {character, 0});
  return bytes;
}

// A texture has only those of these attributes that belong to its class.
Variant getTexture(const Value& texture) {
  VariantMap map = MapOf(texture, {{"RepeatS"},
                                   {"RepeatT"},
                                   {"Mode"},
                                   {"TextureTransform", getTextureTransform},
                                   {"Parameter", getParameters},
                                   {"RasterFormat"},
                                   {"RasterCode"},
                                   {"URLReference", getPlain, "UrlReference"},
                                   {"Width"},
                                   {"Height"},
                                   {"ColourComponents"}});
  if (IsExactly<IfcPixelTexture>(texture)) AddList<getPixel>(texture, "Pixel", map);
  return map;
}

VariantMap getTextures(const Value& element) {
  VariantMap map;
  AddList<getTexture>(element, "Textures", map);
  return map;
}

Variant getSurfaceStyleElement(const Value& element) {
  switch (element.type()) {
    case Type::IfcSurfaceStyleRendering: return Alternative(element, getRendering(element));
    case Type::IfcSurfaceStyleShading: return Alternative(element, getShading(element));
    case Type::IfcSurfaceStyleLighting: return Alternative(element, getLighting(element));
    case Type::IfcSurfaceStyleWithTextures: return Alternative(element, getTextures(element));
    case Type::IfcExternallyDefinedSurfaceStyle: return Alternative(element, getExternalReference(element));
    case Type::IfcSurfaceStyleRefraction:
      return Alternative(element, MapOf(element, {{"RefractionIndex"}, {"DispersionFactor"}}));
    default: return VariantMap();
  }
}

// Curve styles.

Variant getFontPattern(const Value& pattern) {
  return MapOf(pattern, {{"VisibleSegmentLength"}, {"InvisibleSegmentLength"}});
}

Variant getUnscaledFont(const Value& font) {
  if (IsExactly<IfcDraughtingPreDefinedCurveFont>(font)) return Wrap("PreDefinedCurveFont", getPreDefinedItem(font));
  if (!IsExactly<IfcCurveStyleFont>(font)) return VariantMap();
  VariantMap map = MapOf(font, {{"Name"}});
  AddList<getFontPattern>(font, "PatternList", map);
  return Alternative(font, std::move(map));
}

Variant getCurveFont(const Value& font) {
  if (!IsExactly<IfcCurveStyleFontAndScaling>(font)) return getUnscaledFont(font);
  return Alternative(font, MapOf(font, {{"Name"}, {"CurveFontScaling"}, {"CurveFont", getUnscaledFont}}));
}

// Fill-area styles.

// The curve style stands in the catalogue on its own, which leaves it out when its name is damaged.
Variant getHatchLine(const Value& style) {
  VariantMap map;
  int nameErrors = 0;
  getCurveStyle(As<IfcCurveStyle>(style), map, nameErrors);
  return map;
}

Variant getHatchDistance(const Value& distance) {
  if (IsExactly<IfcPositiveLengthMeasure>(distance)) return getPlain(distance);
  if (!IsExactly<IfcVector>(distance)) return {};
  return Wrap("RepeatFactor", MapOf(distance, {{"Orientation", getDirection}, {"Magnitude"}}));
}

Variant getFillStyle(const Value& fill) {
  if (Is<IfcColour>(fill)) return Wrap("Colour", getColor(fill));
  if (IsExactly<IfcExternallyDefinedHatchStyle>(fill)) return Alternative(fill, getExternalReference(fill));
  if (!IsExactly<IfcFillAreaStyleHatching>(fill)) return VariantMap();
  return Alternative(fill, MapOf(fill, {{"HatchLineAppearance", getHatchLine},
                                        {"StartOfNextHatchLine", getHatchDistance},
                                        {"PointOfReferenceHatchLine", getCartPoint},
                                        {"PatternStart", getCartPoint},
                                        {"HatchLineAngle"}}));
}

// Text styles.

Variant getCharacterAppearance(const Value& appearance) {
  return MapOf(appearance, {{"Colour", getColor}, {"BackgroundColour", getColor}});
}

Variant getTextModel(const Value& model) {
  return Alternative(model, MapOf(model, {{"TextIndent", getSize},
                                          {"TextAlign"},
                                          {"TextDecoration"},
                                          {"LetterSpacing", getSize},
                                          {"WordSpacing", getSize},
                                          {"TextTransform"},
                                          {"LineHeight", getSize}}));
}

Variant getTextFont(const Value& font) {
  if (IsExactly<IfcPreDefinedTextFont>(font)) return getPreDefinedItem(font);
  return IsExactly<IfcExternallyDefinedTextFont>(font) ? getExternalReference(font) : VariantMap();
}

}  // namespace

std::string GetStyleName(const IfcPresentationStyle& style) {
  std::string name = style.m_Name.toString();
  std::ranges::replace_if(
      name, [](unsigned char character) { return character < ' '; }, ' ');
  return name;
}

void getCurveStyle(const IfcCurveStyle* style, VariantMap& description, int& errors) {
  AddNameAndId(*style, description, errors);
  AddFields(style, {{"CurveColour", getColor}, {"CurveWidth", getSize}, {"CurveFont", getCurveFont}}, description);
}

void getFillAreaStyle(const IfcFillAreaStyle* style, VariantMap& description, int& errors) {
  AddNameAndId(*style, description, errors);
  AddList<getFillStyle>(style, "FillStyles", description);
}

void getSurfaceStyle(const IfcSurfaceStyle* style, VariantMap& description, int& errors) {
  AddNameAndId(*style, description, errors);
  AddList<getSurfaceStyleElement>(style, "Styles", description);
  AddFields(style, {{"Side"}}, description);
}

void getTextStyle(const IfcTextStyle* style, VariantMap& description, int& errors) {
  AddNameAndId(*style, description, errors);
  AddFields(style,
            {{"TextCharacterAppearance", getCharacterAppearance},
             {"TextStyle", getTextModel},
             {"TextFontStyle", getTextFont}},
            description);
}

}  // namespace ZEQ
