#include "q7g/exchange/OcctFiles.h"

#include <locale.h>

#include <BRep_Builder.hxx>
#include <IGESBasic_Group.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESGraph_Color.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Ax3.hxx>
#include <mutex>

#include "q7g/construction/Construction.h"
#include "q7g/exchange/IgesScreening.h"
#include "q7g/model/Model.h"
#include "q7g/occt/Deadline.h"
#include "q7g/occt/FromShape.h"
#include "q7g/occt/ToGeometry.h"
#include "q7g/topology/ShellIndex.h"

namespace q7g::exchange {
namespace {

constexpr std::chrono::seconds kLeastTimeLimit{10};
constexpr size_t kBytesPerExtraSecond = 100'000;
constexpr int kIgesSolidsMode = 1;
constexpr double kFullIgesIntensity = 100;
// The colours that IGES numbers from 1.
constexpr uint32_t kIgesColors[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

std::mutex translatorMutex;

// While it lives, this thread alone translates, in the C locale and without messages.
class TranslatorSession {
 public:
  TranslatorSession() : m_printers(Message::DefaultMessenger()->Printers()) {
    Message::DefaultMessenger()->ChangePrinters().Clear();
  }
  ~TranslatorSession() {
    Message::DefaultMessenger()->ChangePrinters() = m_printers;
    uselocale(m_hostLocale);
    freelocale(m_locale);
  }

 private:
  std::lock_guard<std::mutex> m_lock{translatorMutex};
  Message_SequenceOfPrinters m_printers;
  locale_t m_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  locale_t m_hostLocale = uselocale(m_locale);
};

template <class Work>
auto Translate(const Work& work) {
  const TranslatorSession session;
  try {
    return work();
  } catch (const Standard_Failure&) {
    throw FormatError("its geometry cannot be translated");
  }
}

std::optional<uint32_t> ColorOf(const Handle(IGESData_IGESEntity) & entity) {
  if (entity.IsNull()) return std::nullopt;
  if (const auto color = Handle(IGESGraph_Color)::DownCast(entity->Color())) {
    double red = 0, green = 0, blue = 0;
    color->RGBIntensity(red, green, blue);
    return PackColor(red / kFullIgesIntensity, green / kFullIgesIntensity, blue / kFullIgesIntensity);
  }
  const int number = entity->RankColor();
  if (number < 1 || number > std::ssize(kIgesColors)) return std::nullopt;
  return kIgesColors[number - 1];
}

using FaceColors = std::unordered_map<const TopoDS_TShape*, uint32_t>;

// A face's own colour holds over that of a solid or group.
FaceColors ColorsOfFaces(const Handle(Transfer_TransientProcess) & process) {
  FaceColors colors;
  for (int i = 1; i <= process->NbMapped(); ++i) {
    const std::optional<uint32_t> color = ColorOf(Handle(IGESData_IGESEntity)::DownCast(process->Mapped(i)));
    const TopoDS_Shape shape = color ? TransferBRep::ShapeResult(process->MapItem(i)) : TopoDS_Shape();
    for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
      const auto entry = colors.try_emplace(face.Current().TShape().get(), *color).first;
      if (shape.ShapeType() == TopAbs_FACE) entry->second = *color;
    }
  }
  return colors;
}

void AddSolid(TopExp_Explorer& explorer, const FaceColors& colors, Items& items) {
  occt::FaceConverter converter;
  std::vector<SPtr<MbFace>> faces;
  for (; explorer.More(); explorer.Next()) {
    faces.push_back(converter.Convert(TopoDS::Face(explorer.Current())));
    const auto color = colors.find(explorer.Current().TShape().get());
    if (color != colors.end()) faces.back()->SetColor(color->second);
  }
  const bool isClosed = !ShellIndex(faces).HasBoundary();
  if (SPtr<MbSolid> solid = CreateSolid(MakeSPtr<MbFaceShell>(std::move(faces), isClosed), {})) items.push_back(solid);
}

Items SolidsOf(const TopoDS_Shape& shape, const FaceColors& colors) {
  Items items;
  for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) {
    TopExp_Explorer faces(solid.Current(), TopAbs_FACE);
    AddSolid(faces, colors, items);
  }
  TopExp_Explorer looseFaces(shape, TopAbs_FACE, TopAbs_SOLID);
  AddSolid(looseFaces, colors, items);
  return items;
}

bool IsMotion(const MbMatrix3D& matrix) {
  return matrix.IsSimilarity() && std::abs(matrix.Determinant() - 1) < Math::angleEpsilon;
}

TopLoc_Location LocationOf(const MbMatrix3D& motion) {
  gp_Trsf trsf;
  trsf.SetDisplacement(gp_Ax3(), gp_Ax3{occt::ToOcct(motion.GetOrigin()), occt::ToOcct(motion.GetRow(2)),
                                        occt::ToOcct(motion.GetRow(0))});
  return trsf;
}

// Gathers the solids of a model. Those that are only moved share one shape.
class SolidCollector {
 public:
  explicit SolidCollector(const MbModel& model) {
    m_builder.MakeCompound(m_compound);
    for (const SPtr<MbItem>& item : model.GetItems()) Add(item.get(), {});
  }

  const TopoDS_Compound& Compound() const { return m_compound; }

 private:
  void Add(const MbItem* item, const MbMatrix3D& matrix) {
    if (const auto* assembly = ItemAs<MbAssembly>(item)) {
      for (const SPtr<MbItem>& member : assembly->GetItems()) Add(member.get(), matrix);
    } else if (const auto* instance = ItemAs<MbInstance>(item)) {
      Add(instance->GetItem().get(), instance->GetPlacement().GetMatrixFrom() * matrix);
    } else if (const auto* solid = ItemAs<MbSolid>(item); solid && solid->GetFacesCount() > 0) {
      m_builder.Add(m_compound, Placed(*solid->GetShell(), matrix));
    }
  }

  TopoDS_Shape Placed(const MbFaceShell& shell, const MbMatrix3D& matrix) {
    occt::FaceOrigins origins;
    if (!IsMotion(matrix)) return occt::ToShape(shell, matrix, origins);
    TopoDS_Shape& shared = m_shapes[&shell];
    if (shared.IsNull()) shared = occt::ToShape(shell, {}, origins);
    return shared.Moved(LocationOf(matrix));
  }

  BRep_Builder m_builder;
  TopoDS_Compound m_compound;
  std::unordered_map<const MbFaceShell*, TopoDS_Shape> m_shapes;
};

}  // namespace

Items ReadIges(const std::string& path, std::string_view content) {
  ScreenIgesText(content);
  return Translate([&] {
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) throw FormatError("it is damaged");
    ScreenIgesModel(reader.IGESModel());
    reader.SetReadVisible(true);
    occt::Deadline deadline(kLeastTimeLimit + std::chrono::seconds(content.size() / kBytesPerExtraSecond));
    reader.TransferRoots(deadline.Start());
    if (deadline.HasPassed()) throw FormatError("its translation takes too long");
    return SolidsOf(reader.OneShape(), ColorsOfFaces(reader.WS()->TransferReader()->TransientProcess()));
  });
}

bool WriteIges(const MbModel& model, const std::string& path) {
  return Translate([&] {
    IGESControl_Controller::Init();
    IGESControl_Writer writer("MM", kIgesSolidsMode);
    const SolidCollector solids(model);
    for (TopoDS_Iterator solid(solids.Compound()); solid.More(); solid.Next()) {
      if (!writer.AddShape(solid.Value())) throw FormatError("a solid cannot be translated");
    }
    // A file must hold at least one entity.
    if (solids.Compound().NbChildren() == 0) writer.AddEntity(new IGESBasic_Group);
    return writer.Write(path.c_str());
  });
}

bool WriteStep(const MbModel& model, const std::string& path) {
  return Translate([&] {
    STEPControl_Writer writer;
    if (writer.Transfer(SolidCollector(model).Compound(), STEPControl_AsIs) != IFSelect_RetDone) {
      throw FormatError("a solid cannot be translated");
    }
    return writer.Write(path.c_str()) == IFSelect_RetDone;
  });
}

}  // namespace q7g::exchange
