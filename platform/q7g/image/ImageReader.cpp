/*
 * Turns the bytes of a native image back into model items. CheckedBody tests the header and
 * checksum, then ModelReader goes through the body once, so its reads must come in exactly the
 * order in which ModelWriter put the bytes. Items, curves and surfaces share one SharedReader,
 * which resolves references to objects already read. A failed Require leaves by way of Unsound,
 * which AppendItems turns into false; the items are first gathered in a model of their own, so the
 * caller's model is then untouched.
 */
#include "io/Crc32c.h"
#include "io/InputFile.h"
#include "q7g/image/GeometryImage.h"
#include "q7g/image/Image.h"
#include "q7g/model/Mesh.h"
#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace q7g::image {
namespace {

using Points = std::vector<MbCartPoint3D>;

// Rebuilds the plane that the writer left out, from the first loop's winding and its first point.
// The winding follows the face's normal, so a face set against its surface needs the sign turned:
// winding (0, 0, -4) with sameSense false is divided by -4 and gives the normal (0, 0, 1). A
// winding of zero, infinite or NaN length is refused.
SPtr<MbSurface> ImpliedPlane(const std::vector<MbLoop>& loops, bool sameSense) {
  Require(!loops.empty());
  const MbVector3D winding = loops.front().GetWinding();
  const double area = winding.Length();
  Require(area > 0 && std::isfinite(area));
  return PlaneWithNormal(loops.front().edges.front().GetBegPoint(), winding / (sameSense ? area : -area));
}

class ModelReader {
 public:
  explicit ModelReader(std::span<const uint8_t> body) : m_bytes(body) {}

  MbModel Read() {
    MbModel model;
    for (size_t count = m_bytes.Count(); count > 0; --count) {
      const auto name = static_cast<uint32_t>(m_bytes.Get<int32_t>());
      model.AddItem(Item(), name);
    }
    Require(m_bytes.AtEnd());
    return model;
  }

 private:
  template <class ReadOne>
  auto List(const ReadOne& readOne) {
    // A count is only a claim until its elements have been read, so at most 1024 places are set
    // aside ahead; a longer list grows as they arrive.
    constexpr size_t kMostAhead = 1024;
    std::vector<decltype(readOne())> list;
    size_t count = m_bytes.Count();
    list.reserve(std::min(count, kMostAhead));
    for (; count > 0; --count) list.push_back(readOne());
    return list;
  }

  SPtr<MbItem> Item() {
    return m_shared.ReadOrNull<MbItem>([this] {
      SPtr<MbItem> item = ItemBody(static_cast<MbeSpaceType>(m_bytes.Get<int32_t>()));
      // An unknown type gives null, which is let through here and then refused by ReadNew.
      if (item) Attributes(*item);
      return item;
    });
  }

  // Braces, unlike parentheses, read the arguments in order.
  SPtr<MbItem> ItemBody(MbeSpaceType type) {
    switch (type) {
      case st_Solid: return Solid();
      case st_Instance: return SPtr<MbItem>(new MbInstance{Item(), m_bytes.Get<MbPlacement3D>()});
      case st_Assembly: return Assembly();
      case st_Mesh: return Mesh();
      case st_Collection: return Collection();
      case st_SpaceInstance: return MakeSPtr<MbSpaceInstance>(SpaceGeometry());
      case st_PlaneInstance:
        return SPtr<MbItem>(new MbPlaneInstance{m_geometry.Curve<2>(), m_bytes.Get<MbPlacement3D>()});
      default: return nullptr;
    }
  }

  SPtr<MbItem> Assembly() {
    auto assembly = MakeSPtr<MbAssembly>();
    for (size_t count = m_bytes.Count(); count > 0; --count) assembly->AddItem(Item());
    return assembly;
  }

  // The cases here and in AttributeValue are variant indexes, as index() gave them to the writer,
  // so reordering the alternatives would change what stored images mean.
  MbSpaceInstance::Geometry SpaceGeometry() {
    switch (m_bytes.IndexBelow(std::variant_size_v<MbSpaceInstance::Geometry>)) {
      case 0: return MakeSPtr<MbPoint3D>(m_bytes.Get<MbCartPoint3D>());
      case 1: return m_geometry.Curve<3>();
      default: return m_geometry.Surface();
    }
  }

  void Attributes(MbAttributeContainer& container) {
    for (size_t count = m_bytes.Count(); count > 0; --count) {
      const auto type = static_cast<MbeAttributeType>(m_bytes.Get<int32_t>());
      const auto promptCode = static_cast<MbePrompt>(m_bytes.Get<int32_t>());
      auto prompt = m_bytes.Get<std::string>();
      // AttributeValue is the only argument that reads bytes, so the order in which the arguments
      // are evaluated does not matter.
      auto attribute = MbAttribute::Create(type, AttributeValue(), std::move(prompt), promptCode);
      Require(attribute != nullptr);
      container.AddAttribute(std::move(attribute));
    }
  }

  MbAttribute::Value AttributeValue() {
    switch (m_bytes.IndexBelow(std::variant_size_v<MbAttribute::Value>)) {
      case 0: return {};
      case 1: return m_bytes.Get<bool>();
      case 2: return m_bytes.Get<int32_t>();
      case 3: return m_bytes.Get<double>();
      case 4: return m_bytes.Get<std::string>();
      default: return m_bytes.Get<MbAttribute::Texts>();
    }
  }

  SPtr<MbItem> Solid() {
    const MbSNameMaker names{static_cast<uint32_t>(m_bytes.Get<int32_t>())};
    const auto state = static_cast<ShellState>(m_bytes.Byte());
    Require(state <= ShellState::kClosed);
    if (state == ShellState::kAbsent) return MakeSPtr<MbSolid>(nullptr, names);

    const auto vertices = List([this] { return Vertex(); });
    const auto edges = List([&] { return Edge(vertices); });
    auto faces = List([&] { return Face(edges); });
    // The curves and surfaces read above have added to this solid's depth and size. Clearing them
    // makes it count as depth 1 and size 1, so an assembly grows by one for each reference to it,
    // however many faces it has.
    m_shared.EndTree();
    return MakeSPtr<MbSolid>(MakeSPtr<MbFaceShell>(std::move(faces), state == ShellState::kClosed), names);
  }

  SPtr<MbVertex> Vertex() {
    const auto point = m_bytes.Get<MbCartPoint3D>();
    return MakeSPtr<MbVertex>(point, m_bytes.Get<bool>() ? m_bytes.Get<double>() : 0);
  }

  SPtr<MbCurveEdge> Edge(const std::vector<SPtr<MbVertex>>& vertices) {
    const uint8_t flags = m_bytes.Byte();
    const SPtr<MbVertex>& begin = vertices[m_bytes.IndexBelow(vertices.size())];
    const SPtr<MbVertex>& end = vertices[m_bytes.IndexBelow(vertices.size())];
    // Without the flag the edge has no curve object, even if the written edge had a straight one.
    SPtr<MbCurve3D> curve = flags & kHasCurve ? m_geometry.Curve<3>() : nullptr;
    const auto buildType =
        flags & kHasBuildType ? static_cast<MbeCurveBuildType>(m_bytes.Get<int32_t>()) : cbt_Ordinary;
    return MakeSPtr<MbCurveEdge>(begin, end, std::move(curve), (flags & kAlongCurve) != 0, buildType);
  }

  MbLoop Loop(const std::vector<SPtr<MbCurveEdge>>& edges) {
    MbLoop loop{List([&] {
      // An edge number and an orientation share one value: 7 is edge 3 with orientation true, 6
      // the same edge with false.
      const uint32_t use = m_bytes.IndexBelow(2 * edges.size());
      return MbOrientedEdge{edges[use / 2], use % 2 != 0};
    })};
    Require(!loop.edges.empty());
    return loop;
  }

  SPtr<MbFace> Face(const std::vector<SPtr<MbCurveEdge>>& edges) {
    const uint8_t flags = m_bytes.Byte();
    const bool sameSense = (flags & kSameSense) != 0;
    // The loops come before the surface because an implied plane is worked out from them.
    std::vector<MbLoop> loops = List([&] { return Loop(edges); });
    SPtr<MbSurface> surface = flags & kImpliedPlane ? ImpliedPlane(loops, sameSense) : m_geometry.Surface();
    auto face = MakeSPtr<MbFace>(std::move(loops), std::move(surface), sameSense);
    if (flags & kHasAttributes) Attributes(*face);
    return face;
  }

  SPtr<MbItem> Mesh() {
    auto mesh = MakeSPtr<MbMesh>();
    mesh->grids = List([this] { return Grid(); });
    mesh->polygons = List([this] { return MbPolygon3D{m_bytes.Get<Points>()}; });
    mesh->apexes = List([this] { return MbApex3D{m_bytes.Get<MbCartPoint3D>()}; });
    return mesh;
  }

  SPtr<MbItem> Collection() {
    auto collection = MakeSPtr<MbCollection>();
    collection->grid = Grid();
    return collection;
  }

  MbGrid Grid() {
    MbGrid grid{m_bytes.Get<Points>(), m_bytes.Get<std::vector<MbVector3D>>(), {}};
    Require(grid.normals.size() <= grid.points.size());
    const auto corner = [&] { return m_bytes.IndexBelow(grid.points.size()); };
    grid.triangles = List([&] { return MbTriangle{corner(), corner(), corner()}; });
    return grid;
  }

  ByteReader m_bytes;
  // Items and geometry must use the same numbering, so m_geometry refers to this object. Members
  // are made in the order of declaration, and each of these needs those above it.
  SharedReader m_shared{m_bytes};
  GeometryReader m_geometry{m_bytes, m_shared};
};

std::span<const uint8_t> CheckedBody(std::span<const uint8_t> image) {
  Require(image.size() >= kHeaderSize && std::equal(kMagic.begin(), kMagic.end(), image.begin()));
  const auto length = io::Load<uint64_t>(&image[kLengthOffset]);
  Require(io::Load<uint32_t>(&image[kVersionOffset]) == kVersion && length >= kHeaderSize && length <= image.size());
  // The length counts the header too, and bytes of the image beyond it are ignored. The checksum
  // covers the body alone.
  const std::span<const uint8_t> body = image.subspan(kHeaderSize, length - kHeaderSize);
  Require(io::Load<uint32_t>(&image[kChecksumOffset]) == io::Crc32c(body));
  return body;
}

bool AppendItems(std::span<const uint8_t> image, MbModel& model) {
  try {
    const MbModel read = ModelReader(CheckedBody(image)).Read();
    for (size_t i = 0; i < read.ItemsCount(); ++i) model.AddItem(read.GetItems()[i], read.GetItemName(i));
    return true;
  } catch (const Unsound&) {
    return false;
  }
}

}  // namespace
}  // namespace q7g::image

bool ReadModelItems(std::span<const char> image, MbModel& model) {
  return q7g::image::AppendItems({reinterpret_cast<const uint8_t*>(image.data()), image.size()}, model);
}

bool ReadModelFile(const std::string& path, MbModel& model) {
  try {
    const io::InputFile file(path);
    return q7g::image::AppendItems(file.Read(0, file.Size()), model);
  } catch (const io::ReadError&) {
    return false;
  }
}
