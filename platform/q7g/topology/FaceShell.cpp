/*
 * Closes the faces of a shell, turns them outward, maps them through a matrix and keeps their
 * bounding box. `CheckClosed` counts edge uses with `ShellIndex`, lets `StitchPolygons` mend a
 * polygon shell that fails the count, and lastly turns the result by its signed volume. The
 * functions that replace `m_faces` first drop the kept box, which is filled again on demand, even
 * from const calls. `Transformed` sends all faces through one `ShellTransformer`, so that faces
 * which share an edge still share its image.
 */
#include "q7g/topology/FaceShell.h"

#include <algorithm>
#include <span>

#include "q7g/topology/ShellIndex.h"
#include "q7g/topology/Stitching.h"

namespace {

using Faces = std::vector<SPtr<MbFace>>;

Faces MapFaces(const Faces& faces, SPtr<MbFace> (MbFace::*make)() const) {
  Faces made;
  made.reserve(faces.size());
  // A null entry stays null in its place, so the indices of the faces still match.
  for (const SPtr<MbFace>& face : faces) made.push_back(face ? (face.get()->*make)() : nullptr);
  return made;
}

// Needs at least one face. The signed cones from one apex to all faces add up to six times the
// volume of a closed shell, wherever the apex lies. With a corner as apex the faces through it
// count zero: an outward unit cube gives 3 * 2 = 6, an inward one -6.
bool ArePolygonsInsideOut(const Faces& faces) {
  const MbFace::Loops& loops = faces.front()->GetLoops();
  const bool hasCorner = !loops.empty() && !loops.front().edges.empty();
  const MbCartPoint3D apex = hasCorner ? loops.front().edges.front().GetBegPoint() : MbCartPoint3D();
  double volume = 0;
  for (const SPtr<MbFace>& face : faces) volume += ConeVolume6(*face, apex);
  return volume < 0;
}

// Makes the image of each vertex and edge once.
class ShellTransformer {
 public:
  // The matrix is held by reference and must outlive the transformer. Twice the face count suits
  // quadrangles, which have four sides, each shared by two faces.
  ShellTransformer(const MbMatrix3D& matrix, size_t faceCount)
      : m_matrix(matrix), m_mirrors(matrix.IsLeft()), m_vertexNumbers(2 * faceCount), m_edgeNumbers(2 * faceCount) {
    m_vertices.reserve(2 * faceCount);
    m_edges.reserve(2 * faceCount);
  }

  SPtr<MbFace> ImageOf(const MbFace& face) {
    std::vector<MbLoop> loops;
    loops.reserve(face.GetLoops().size());
    for (const MbLoop& loop : face.GetLoops()) loops.push_back(ImageOf(loop));
    SPtr<MbSurface> surface = face.GetSurface() ? face.GetSurface()->Transformed(m_matrix) : nullptr;
    // A mirror swaps left and right, so the sense flips here and the loops are reversed in
    // `ImageOf` for loops. One without the other would leave the face on the wrong side of its
    // edges.
    auto image = MakeSPtr<MbFace>(std::move(loops), std::move(surface), face.IsSameSense() != m_mirrors);
    image->CopyAttributes(face);
    return image;
  }

 private:
  MbLoop ImageOf(const MbLoop& loop) {
    MbLoop image;
    image.edges.reserve(loop.edges.size());
    for (const MbOrientedEdge& use : loop.edges) image.edges.push_back({ImageOf(*use.edge), use.orientation});
    if (m_mirrors) return image.Reversed();
    return image;
  }

  SPtr<MbCurveEdge> ImageOf(const MbCurveEdge& edge) {
    // Numbers are given in order of arrival, so a new edge's number is the very place at which its
    // image is pushed. The index and the list must therefore grow together; the vertices work the
    // same way.
    const auto [number, isNew] = m_edgeNumbers.Add(&edge);
    if (isNew) {
      SPtr<MbCurve3D> curve = edge.IsStraight() ? nullptr : edge.GetCurve()->Transformed(m_matrix);
      m_edges.push_back(MakeSPtr<MbCurveEdge>(ImageOf(*edge.GetBegVertex()), ImageOf(*edge.GetEndVertex()),
                                              std::move(curve), edge.IsSameSense(), edge.GetBuildType()));
    }
    return m_edges[number];
  }

  SPtr<MbVertex> ImageOf(const MbVertex& vertex) {
    const auto [number, isNew] = m_vertexNumbers.Add(&vertex);
    if (isNew) {
      // The tolerance grows with the largest stretch of the map, so that it still covers the same
      // gap: 0.01 under a scale of 2 becomes 0.02.
      const double tolerance = vertex.GetTolerance() > 0 ? vertex.GetTolerance() * m_matrix.MaxScale() : 0;
      m_vertices.push_back(MakeSPtr<MbVertex>(vertex.GetCartPoint() * m_matrix, tolerance));
    }
    return m_vertices[number];
  }

  const MbMatrix3D& m_matrix;
  bool m_mirrors;
  KeyIndex<const MbVertex*> m_vertexNumbers;
  KeyIndex<const MbCurveEdge*> m_edgeNumbers;
  std::vector<SPtr<MbVertex>> m_vertices;
  std::vector<SPtr<MbCurveEdge>> m_edges;
};

}  // namespace

std::vector<const MbCurveEdge*> MbFaceShell::GetEdges() const {
  KeyIndex<const MbCurveEdge*> edges(2 * m_faces.size());
  for (const SPtr<MbFace>& face : m_faces) {
    for (const MbLoop& loop : face ? std::span(face->GetLoops()) : std::span<const MbLoop>()) {
      for (const MbOrientedEdge& use : loop.edges) edges.Add(use.edge.get());
    }
  }
  return {edges.begin(), edges.end()};
}

std::vector<const MbVertex*> MbFaceShell::GetVertices() const {
  const KeyIndex<const MbVertex*> vertices = ShellIndex(m_faces).NumberVertices();
  return {vertices.begin(), vertices.end()};
}

bool MbFaceShell::CheckClosed() {
  // The faces may be replaced below, which would make a kept box stale. Nothing guards `m_faces`,
  // so no other thread may read the shell during this call.
  m_boxState = kNoBox;
  m_closed = !m_faces.empty() && !ShellIndex(m_faces).HasBoundary();
  // Curved shells get the bare count, since stitching and the volume test work on the corners of
  // polygons.
  if (m_faces.empty() || !IsPolygonal()) return m_closed;
  if (!m_closed) {
    Faces stitched = StitchPolygons(m_faces);
    // An empty result means that stitching failed: the old faces stay, and the flag is already
    // false.
    if (stitched.empty()) return false;
    m_faces = std::move(stitched);
    m_closed = true;
  }
  // The shell turns as a whole, so voids keep facing opposite to the parts around them.
  if (ArePolygonsInsideOut(m_faces)) m_faces = MapFaces(m_faces, &MbFace::Reversed);
  return true;
}

bool MbFaceShell::CloseAgreeingPolygons() {
  m_boxState = kNoBox;
  m_closed = !m_faces.empty();
  if (m_closed && ArePolygonsInsideOut(m_faces)) m_faces = MapFaces(m_faces, &MbFace::Reversed);
  return m_closed;
}

bool MbFaceShell::IsPolygonal() const {
  return std::ranges::all_of(m_faces, [](const SPtr<MbFace>& face) { return face->IsPolygon(); });
}

void MbFaceShell::AddYourGabaritTo(MbCube& box) const {
  AddYourGabaritTo(box, [&](MbCube& own) {
    for (const SPtr<MbFace>& face : m_faces) face->AddYourGabaritTo(own);
  });
}

void MbFaceShell::KeepBox(const MbCube& box) const {
  BoxState expected = kNoBox;
  // Only the thread that moves the state on from `kNoBox` may write `m_box`; others leave it
  // alone. The release store pairs with the acquire load of readers, so whoever sees `kBoxKept`
  // also sees the finished box.
  if (m_boxState.compare_exchange_strong(expected, kBoxBeingKept, std::memory_order_acquire)) {
    m_box = box;
    m_boxState.store(kBoxKept, std::memory_order_release);
  }
}

SPtr<MbFaceShell> MbFaceShell::Duplicate() const {
  return MakeSPtr<MbFaceShell>(MapFaces(m_faces, &MbFace::Duplicate), m_closed);
}

SPtr<MbFaceShell> MbFaceShell::Reversed() const {
  return MakeSPtr<MbFaceShell>(MapFaces(m_faces, &MbFace::Reversed), m_closed);
}

SPtr<MbFaceShell> MbFaceShell::Transformed(const MbMatrix3D& matrix) const {
  ShellTransformer transformer(matrix, m_faces.size());
  Faces faces;
  faces.reserve(m_faces.size());
  for (const SPtr<MbFace>& face : m_faces) faces.push_back(transformer.ImageOf(*face));
  return MakeSPtr<MbFaceShell>(std::move(faces), m_closed);
}
