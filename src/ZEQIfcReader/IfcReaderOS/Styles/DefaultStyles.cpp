#include "ZEQIfcReader/IfcReaderOS/Styles/ZEQIfcStyleConverter.h"
#include "ZEQKernel/Variant.h"

namespace ZEQ {
namespace {

struct DefaultColor {
  int red = 0;
  int green = 0;
  int blue = 0;
  double transparency = 0;
};

// A subclass does not take the colour of its superclass.
DefaultColor DefaultColorOf(IfcTypes::Enum type) {
  using enum IfcTypes::Enum;
  switch (type) {
    case IfcAirTerminal:
    case IfcAirToAirHeatRecovery:
    case IfcBoiler:
    case IfcBurner:
    case IfcChiller:
    case IfcCoil:
    case IfcCondenser:
    case IfcCooledBeam:
    case IfcCoolingTower:
    case IfcElectricGenerator:
    case IfcElectricMotor:
    case IfcEngine:
    case IfcEvaporativeCooler:
    case IfcEvaporator:
    case IfcHeatExchanger:
    case IfcHumidifier:
    case IfcMotorConnection:
    case IfcSolarDevice:
    case IfcStackTerminal:
    case IfcTank:
    case IfcTransformer:
    case IfcTubeBundle:
    case IfcUnitaryEquipment: return {189, 189, 189};
    case IfcAlarm:
    case IfcFireSuppressionTerminal: return {189, 8, 2};
    case IfcBeam:
    case IfcBeamStandardCase:
    case IfcColumn:
    case IfcColumnStandardCase:
    case IfcCurtainWall:
    case IfcWall:
    case IfcWallElementedCase:
    case IfcWallStandardCase: return {181, 183, 204};
    case IfcBuildingElementPart:
    case IfcVibrationIsolator: return {204, 195, 200};
    case IfcChimney: return {219, 96, 79};
    case IfcCivilElement: return {84, 33, 5};
    case IfcCovering: return {199, 236, 245};
    case IfcDiscreteAccessory:
    case IfcFastener:
    case IfcMechanicalFastener: return {217, 147, 66};
    case IfcDistributionChamberElement:
    case IfcDuctSilencer:
    case IfcFilter:
    case IfcInterceptor:
    case IfcWasteTerminal: return {99, 81, 53};
    case IfcDoor:
    case IfcDoorStandardCase: return {171, 52, 45};
    case IfcDuctFitting:
    case IfcDuctSegment:
    case IfcMedicalDevice:
    case IfcPipeFitting:
    case IfcPipeSegment:
    case IfcSanitaryTerminal:
    case IfcValve: return {255, 255, 255};
    case IfcFooting:
    case IfcMember:
    case IfcMemberStandardCase: return {199, 165, 150};
    case IfcFurniture:
    case IfcSystemFurnitureElement: return {240, 95, 15};
    case IfcGeographicElement: return {32, 212, 15};
    case IfcLamp:
    case IfcLightFixture: return {255, 255, 0};
    case IfcOutlet:
    case IfcSpaceHeater: return {232, 218, 186};
    case IfcPile: return {69, 53, 52};
    case IfcPlate:
    case IfcPlateStandardCase: return {214, 153, 100};
    case IfcRailing: return {145, 31, 25};
    case IfcRamp:
    case IfcRampFlight:
    case IfcStair:
    case IfcStairFlight: return {139, 124, 204};
    case IfcReinforcingBar:
    case IfcReinforcingElement:
    case IfcReinforcingMesh:
    case IfcTendon:
    case IfcTendonAnchor: return {120, 115, 118};
    case IfcRoof: return {237, 27, 2};
    case IfcShadingDevice: return {229, 233, 237};
    case IfcSlab:
    case IfcSlabElementedCase:
    case IfcSlabStandardCase: return {197, 201, 204};
    case IfcTransportElement: return {130, 123, 114};
    case IfcWindow:
    case IfcWindowStandardCase: return {35, 89, 204, 0.88};
    default: return {};
  }
}

VariantMap getRgbColor(int red, int green, int blue) {
  constexpr double kFullComponent = 255;
  return {{"Red", red / kFullComponent}, {"Green", green / kFullComponent}, {"Blue", blue / kFullComponent}};
}

}  // namespace

void createSurfaceStyle(const std::string& name, int id, int red, int green, int blue, double transparency,
                        VariantMap& description) {
  VariantMap rendering;
  rendering("SurfaceColour", getRgbColor(red, green, blue))("Transparency", transparency);
  VariantArray styles;
  styles.AddMap()("SurfaceStyleRendering", std::move(rendering));
  description("Name", name)("id", id)("Styles", std::move(styles))("Side", "BOTH");
}

void createCurveStyle(const std::string& name, int id, int red, int green, int blue, double width,
                      VariantMap& description) {
  description("Name", name)("id", id)("CurveColour", getRgbColor(red, green, blue))("CurveWidth", width);
}

void createDefaultSurfaceStyle(IfcTypes::Enum type, const std::string& name, int id, VariantMap& description) {
  const DefaultColor color = DefaultColorOf(type);
  createSurfaceStyle(name, id, color.red, color.green, color.blue, color.transparency, description);
}

void createDefaultCurveStyle(IfcTypes::Enum type, const std::string& name, int id, VariantMap& description) {
  constexpr double kWidth = 1;
  const DefaultColor color = DefaultColorOf(type);
  createCurveStyle(name, id, color.red, color.green, color.blue, kWidth, description);
}

void createDefaultFillAreaStyle(IfcTypes::Enum, const std::string&, int, VariantMap&) {}

void createDefaultTextStyle(IfcTypes::Enum, const std::string&, int, VariantMap&) {}

}  // namespace ZEQ
