#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/Ascii.h"
#include "ifc/StepReader.h"

struct IfcFileOptions {
  std::string schema = "IFC4";
  std::string lengthUnit = "IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)";
  std::string angleUnit = "IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)";
  bool hasSkeleton = true;  // Without it the file holds nothing but the lines given.
};

// Wraps hand-written data lines into a file with a project, units, a context, a site, a building and a storey.
//
// Ids below 9000 are the test's own. In any line, `@guid` stands for a new GlobalId in apostrophes, and these
// stand for references: `@project`, `@site`, `@building`, `@storey`, `@context`, `@zero` (a point), `@up` (a
// direction), `@origin` (an IfcAxis2Placement3D) and `@placement` (an IfcLocalPlacement). Files that are built in
// the same order get the same ids and GlobalIds.
class IfcFile {
 public:
  explicit IfcFile(std::string_view lines = {}, IfcFileOptions options = {}) : m_schema(std::move(options.schema)) {
    if (options.hasSkeleton)
      AddLines("#9010=" + options.lengthUnit + ";\n#9011=" + options.angleUnit + ";" + kSkeleton);
    AddLines(lines);
  }
  IfcFile(IfcFile&& other) noexcept
      : m_schema(std::move(other.m_schema)),
        m_lines(std::move(other.m_lines)),
        m_path(std::exchange(other.m_path, {})),
        m_nextId(other.m_nextId),
        m_guidCount(other.m_guidCount) {}
  ~IfcFile() { std::remove(m_path.c_str()); }

  void AddLines(std::string_view lines) { m_lines += Expanded(std::string(lines)) + "\n"; }

  // Adds "IFCDIRECTION((0.,1.))" under a new id and gives the reference, such as "#10000".
  std::string Add(std::string_view entity) {
    std::string reference = "#" + std::to_string(m_nextId++);
    AddLines(reference + "=" + std::string(entity) + ";");
    return reference;
  }

  // Adds a product definition shape whose body has the items, given as "#1,#2".
  std::string AddShape(const std::string& items, const std::string& type = "SweptSolid") {
    const std::string body = Add("IFCSHAPEREPRESENTATION(@context,'Body','" + type + "',(" + items + "))");
    return Add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + body + "))");
  }

  // Adds an element to the storey. Its GlobalId is `GuidOf(name)`; without items it has no shape.
  std::string AddElement(const std::string& keyword, const std::string& name, const std::string& items = "",
                         const std::string& placement = "@placement") {
    const std::string shape = items.empty() ? "$" : AddShape(items);
    std::string element =
        Add(keyword + "('" + GuidOf(name) + "',$,'" + name + "',$,$," + placement + "," + shape + ")");
    Add("IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(" + element + "),@storey)");
    return element;
  }

  // The GlobalId of the element of that name, or of "Project", "Site", "Building" or "Storey".
  static std::string GuidOf(std::string_view name) {
    constexpr std::size_t kGuidLength = 22;
    std::string guid = "0";
    for (const char c : name) guid += base::IsDigit(c) || base::IsUpper(c) || base::IsLower(c) ? c : '_';
    guid.resize(kGuidLength, '$');
    return guid;
  }

  // The number in a reference that `Add` gave.
  static int IdOf(const std::string& reference) { return std::stoi(reference.substr(1)); }

  std::string Text() const {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('Test'),'2;1');\n"
           "FILE_NAME('test.ifc','2020-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('" +
           m_schema + "'));\nENDSEC;\nDATA;\n" + m_lines + "ENDSEC;\nEND-ISO-10303-21;\n";
  }

  // Needs the layer `ifc`.
  std::shared_ptr<const BuildingModel> Read() const { return ifc::ReadStepText(Text()); }

  // Writes the text as it is now to a temporary file, which lives as long as this object.
  const std::string& Path() const {
    if (m_path.empty()) {
      constexpr std::string_view kExtension = ".ifc";
      const char* folder = getenv("TMPDIR");
      m_path = std::string(folder ? folder : P_tmpdir) + "/qostra-XXXXXX" + std::string(kExtension);
      close(mkstemps(m_path.data(), kExtension.size()));
    }
    std::FILE* file = std::fopen(m_path.c_str(), "wb");
    if (!file) throw std::runtime_error("Cannot write " + m_path);
    const std::string text = Text();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return m_path;
  }

 private:
  static constexpr char kSkeleton[] = R"(
@zero=IFCCARTESIANPOINT((0.,0.,0.));
@up=IFCDIRECTION((0.,0.,1.));
@origin=IFCAXIS2PLACEMENT3D(@zero,$,$);
@placement=IFCLOCALPLACEMENT($,@origin);
@context=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-5,@origin,$);
#9012=IFCUNITASSIGNMENT((#9010,#9011));
@project=IFCPROJECT('0Project$$$$$$$$$$$$$$',$,'Project',$,$,$,$,(@context),#9012);
@site=IFCSITE('0Site$$$$$$$$$$$$$$$$$',$,'Site',$,$,@placement,$,$,.ELEMENT.);
@building=IFCBUILDING('0Building$$$$$$$$$$$$$',$,'Building',$,$,@placement,$,$,.ELEMENT.);
@storey=IFCBUILDINGSTOREY('0Storey$$$$$$$$$$$$$$$',$,'Storey',$,$,@placement,$,$,.ELEMENT.,0.);
#9013=IFCRELAGGREGATES(@guid,$,$,$,@project,(@site));
#9014=IFCRELAGGREGATES(@guid,$,$,$,@site,(@building));
#9015=IFCRELAGGREGATES(@guid,$,$,$,@building,(@storey));)";

  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"@project", "#9001"}, {"@site", "#9002"}, {"@building", "#9003"}, {"@storey", "#9004"},   {"@context", "#9005"},
      {"@zero", "#9006"},    {"@up", "#9007"},   {"@origin", "#9008"},   {"@placement", "#9009"}};

  std::string Expanded(std::string text) {
    constexpr std::string_view kGuid = "@guid";
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
      if (text.compare(at, kGuid.size(), kGuid) == 0) {
        text.replace(at, kGuid.size(), "'" + GuidOf("guid" + std::to_string(++m_guidCount)) + "'");
      }
      for (const auto& [name, reference] : kNames) {
        if (text.compare(at, name.size(), name) == 0) text.replace(at, name.size(), reference);
      }
    }
    return text;
  }

  std::string m_schema;
  std::string m_lines;
  mutable std::string m_path;
  int m_nextId = 10000;
  int m_guidCount = 0;
};
