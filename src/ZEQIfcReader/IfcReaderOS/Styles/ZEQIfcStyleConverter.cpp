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

// Gives the invalid value for what is to have no key, and counts the texts that the reader could not decode.
using Converter = Variant (*)(const Value&, int& errors);

// A number, a truth value or a text.
Variant getPlain(const Value& value, int& /*errors*/) {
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

void AddFields(const Value& value, std::initializer_list<Field> fields, VariantMap& map, int& errors) {
  const BuildingEntity* entity = value.entity();
  if (!entity) return;
  for (const Field& field : fields) {
    if (const Value member = entity->getAttribute(field.attribute)) Put(map, field.key, field.convert(member, errors));
  }
}

VariantMap MapOf(const Value& value, std::initializer_list<Field> fields, int& errors) {
  VariantMap map;
  AddFields(value, fields, map, errors);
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
Variant getList(const Value& list, int& errors) {
  VariantArray array;
  for (const Value& item : list.items()) {
    if (Variant converted = convert(item, errors); !converted.Is(Variant::Type::Invalid))
      array.push_back(std::move(converted));
  }
  return array;
}

// For the lists that have their key even when they are empty.
template <Converter convert>
void AddList(const Value& owner, std::string_view attribute, VariantMap& map, int& errors) {
  Put(map, attribute, getList<convert>(owner.entity()->getAttribute(attribute), errors));
}

void AddNameAndId(const IfcPresentationStyle& style, VariantMap& description, int& errors) {
  if (style.m_Name) description("Name", DecodedOrUnknown(GetStyleName(style), errors));
  description("id", style.id());
}

// Pieces that several kinds of style share.

Variant getCartPoint(const Value& point, int& errors) {
  return getList(point.entity()->getAttribute("Coordinates"), errors);
}

Variant getDirection(const Value& direction, int& errors) {
  return getList(direction.entity()->getAttribute("DirectionRatios"), errors);
}

Variant getSize(const Value& size, int& errors) {
  if (IsExactly<IfcDescriptiveMeasure>(size)) return DecodedOrUnknown(size.toString(), errors);
  return Is<IfcSizeSelect>(size) ? getPlain(size, errors) : Variant();
}

Variant getPreDefinedItem(const Value& item, int& errors) {
  return MapOf(item, {{"Name", getPlain, "DefName"}}, errors);
}

// A name that the reader could not decode is counted; the other texts stay as they are.
Variant getCountedText(const Value& text, int& errors) { return DecodedOrUnknown(text.toString(), errors); }

Variant getExternalReference(const Value& reference, int& errors) {
  return MapOf(reference, {{"Name", getCountedText}, {"Location"}, {"Identification"}}, errors);
}

Variant getRgbColor(const Value& colour, int& errors) {
  return Is<IfcColourRgb>(colour) ? MapOf(colour, {{"Name"}, {"Red"}, {"Green"}, {"Blue"}}, errors) : VariantMap();
}

Variant getColor(const Value& colour, int& errors) {
  return Is<IfcPreDefinedColour>(colour) ? getPreDefinedItem(colour, errors) : getRgbColor(colour, errors);
}

Variant getColorOrFactor(const Value& value, int& errors) {
  return IsExactly<IfcNormalisedRatioMeasure>(value) ? Alternative(value, getPlain(value, errors))
                                                     : getRgbColor(value, errors);
}

// Surface styles.

Variant getSpecularHighlight(const Value& highlight, int& errors) {
  return Is<IfcSpecularHighlightSelect>(highlight) ? Alternative(highlight, getPlain(highlight, errors)) : VariantMap();
}

VariantMap getShading(const Value& shading, int& errors) {
  return MapOf(shading, {{"SurfaceColour", getRgbColor}, {"Transparency"}}, errors);
}

VariantMap getRendering(const Value& rendering, int& errors) {
  VariantMap map = getShading(rendering, errors);
  AddFields(rendering,
            {{"DiffuseColour", getColorOrFactor},
             {"TransmissionColour", getColorOrFactor},
             {"DiffuseTransmissionColour", getColorOrFactor},
             {"ReflectionColour", getColorOrFactor},
             {"SpecularColour", getColorOrFactor},
             {"SpecularHighlight", getSpecularHighlight},
             {"ReflectanceMethod"}},
            map, errors);
  return map;
}

VariantMap getLighting(const Value& lighting, int& errors) {
  return MapOf(lighting,
               {{"DiffuseTransmissionColour", getRgbColor},
                {"DiffuseReflectionColour", getRgbColor},
                {"TransmissionColour", getRgbColor},
                {"ReflectanceColour", getRgbColor}},
               errors);
}

Variant getTextureTransform(const Value& transform, int& errors) {
  return MapOf(transform, {{"Axis1", getDirection}, {"Axis2", getDirection}, {"LocalOrigin", getCartPoint}, {"Scale"}},
               errors);
}

Variant getParameters(const Value& parameters, int& errors) {
  return parameters.items().empty() ? Variant() : getList(parameters, errors);
}

// Two bytes for each character of the pixel's text, the low one first.
Variant getPixel(const Value& pixel, int& /*errors*/) {
  Variant::Bytes bytes;
  for (const unsigned char character : pixel.toString()) bytes.insert(bytes.end(), {character, 0});
  return bytes;
}

// A texture has only those of these attributes that belong to its class.
Variant getTexture(const Value& texture, int& errors) {
  VariantMap map = MapOf(texture,
                         {{"RepeatS"},
                          {"RepeatT"},
                          {"Mode"},
                          {"TextureTransform", getTextureTransform},
                          {"Parameter", getParameters},
                          {"RasterFormat"},
                          {"RasterCode"},
                          {"URLReference", getPlain, "UrlReference"},
                          {"Width"},
                          {"Height"},
                          {"ColourComponents"}},
                         errors);
  if (IsExactly<IfcPixelTexture>(texture)) AddList<getPixel>(texture, "Pixel", map, errors);
  return map;
}

VariantMap getTextures(const Value& element, int& errors) {
  VariantMap map;
  AddList<getTexture>(element, "Textures", map, errors);
  return map;
}

Variant getSurfaceStyleElement(const Value& element, int& errors) {
  switch (element.type()) {
    case Type::IfcSurfaceStyleRendering: return Alternative(element, getRendering(element, errors));
    case Type::IfcSurfaceStyleShading: return Alternative(element, getShading(element, errors));
    case Type::IfcSurfaceStyleLighting: return Alternative(element, getLighting(element, errors));
    case Type::IfcSurfaceStyleWithTextures: return Alternative(element, getTextures(element, errors));
    case Type::IfcExternallyDefinedSurfaceStyle: return Alternative(element, getExternalReference(element, errors));
    case Type::IfcSurfaceStyleRefraction:
      return Alternative(element, MapOf(element, {{"RefractionIndex"}, {"DispersionFactor"}}, errors));
    default: return VariantMap();
  }
}

// Curve styles.

Variant getFontPattern(const Value& pattern, int& errors) {
  return MapOf(pattern, {{"VisibleSegmentLength"}, {"InvisibleSegmentLength"}}, errors);
}

Variant getUnscaledFont(const Value& font, int& errors) {
  if (IsExactly<IfcDraughtingPreDefinedCurveFont>(font))
    return Wrap("PreDefinedCurveFont", getPreDefinedItem(font, errors));
  if (!IsExactly<IfcCurveStyleFont>(font)) return VariantMap();
  VariantMap map = MapOf(font, {{"Name"}}, errors);
  AddList<getFontPattern>(font, "PatternList", map, errors);
  return Alternative(font, std::move(map));
}

Variant getCurveFont(const Value& font, int& errors) {
  if (!IsExactly<IfcCurveStyleFontAndScaling>(font)) return getUnscaledFont(font, errors);
  return Alternative(font, MapOf(font, {{"Name"}, {"CurveFontScaling"}, {"CurveFont", getUnscaledFont}}, errors));
}

// Fill-area styles.

Variant getHatchLine(const Value& style, int& errors) {
  VariantMap map;
  getCurveStyle(As<IfcCurveStyle>(style), map, errors);
  return map;
}

Variant getHatchDistance(const Value& distance, int& errors) {
  if (IsExactly<IfcPositiveLengthMeasure>(distance)) return getPlain(distance, errors);
  if (!IsExactly<IfcVector>(distance)) return {};
  return Wrap("RepeatFactor", MapOf(distance, {{"Orientation", getDirection}, {"Magnitude"}}, errors));
}

Variant getFillStyle(const Value& fill, int& errors) {
  if (Is<IfcColour>(fill)) return Wrap("Colour", getColor(fill, errors));
  if (IsExactly<IfcExternallyDefinedHatchStyle>(fill)) return Alternative(fill, getExternalReference(fill, errors));
  if (!IsExactly<IfcFillAreaStyleHatching>(fill)) return VariantMap();
  return Alternative(fill, MapOf(fill,
                                 {{"HatchLineAppearance", getHatchLine},
                                  {"StartOfNextHatchLine", getHatchDistance},
                                  {"PointOfReferenceHatchLine", getCartPoint},
                                  {"PatternStart", getCartPoint},
                                  {"HatchLineAngle"}},
                                 errors));
}

// Text styles.

Variant getCharacterAppearance(const Value& appearance, int& errors) {
  return MapOf(appearance, {{"Colour", getColor}, {"BackgroundColour", getColor}}, errors);
}

Variant getTextModel(const Value& model, int& errors) {
  return Alternative(model, MapOf(model,
                                  {{"TextIndent", getSize},
                                   {"TextAlign"},
                                   {"TextDecoration"},
                                   {"LetterSpacing", getSize},
                                   {"WordSpacing", getSize},
                                   {"TextTransform"},
                                   {"LineHeight", getSize}},
                                  errors));
}

Variant getTextFont(const Value& font, int& errors) {
  if (IsExactly<IfcPreDefinedTextFont>(font)) return getPreDefinedItem(font, errors);
  return IsExactly<IfcExternallyDefinedTextFont>(font) ? getExternalReference(font, errors) : VariantMap();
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
  AddFields(style, {{"CurveColour", getColor}, {"CurveWidth", getSize}, {"CurveFont", getCurveFont}}, description,
            errors);
}

void getFillAreaStyle(const IfcFillAreaStyle* style, VariantMap& description, int& errors) {
  AddNameAndId(*style, description, errors);
  AddList<getFillStyle>(style, "FillStyles", description, errors);
}

void getSurfaceStyle(const IfcSurfaceStyle* style, VariantMap& description, int& errors) {
  AddNameAndId(*style, description, errors);
  AddList<getSurfaceStyleElement>(style, "Styles", description, errors);
  AddFields(style, {{"Side"}}, description, errors);
}

void getTextStyle(const IfcTextStyle* style, VariantMap& description, int& errors) {
  AddNameAndId(*style, description, errors);
  AddFields(style,
            {{"TextCharacterAppearance", getCharacterAppearance},
             {"TextStyle", getTextModel},
             {"TextFontStyle", getTextFont}},
            description, errors);
}

}  // namespace ZEQ
