/*
 * Writes the solids of a model as an IGES or a STEP file through Open CASCADE. `SolidCollector`
 * walks the items down through assemblies and instances and gathers the solids in one compound,
 * which the two writers hand to a translator. `Translate` wraps both: it holds a
 * `TranslatorSession`, whose lock, locale and silenced messenger last as long as the work, and
 * turns the library's exceptions into ours. A solid that does not translate throws, while a file
 * that cannot be written gives false.
 */
#include "q7g/exchange/OcctFiles.h"

#include <locale.h>

#include <BRep_Builder.hxx>
#include <IGESBasic_Group.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax3.hxx>
#include <mutex>
#include <new>

#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"
#include "q7g/occt/ToGeometry.h"
#include "q7g/occt/ToShape.h"

namespace q7g::exchange {
namespace {

constexpr int kIgesSolidsMode = 1;
std::mutex translatorMutex;

// While it lives, this thread alone translates, in the C locale and without messages.
class TranslatorSession {
 public:
  // Members are made in the order of their declaration, so the lock is held before the printers
  // are copied, and the copy exists before the shared messenger is emptied.
  TranslatorSession() : m_printers(Message::DefaultMessenger()->Printers()) {
    Message::DefaultMessenger()->ChangePrinters().Clear();
  }
  ~TranslatorSession() {
    Message::DefaultMessenger()->ChangePrinters() = m_printers;
    // The thread must leave the C locale before that is freed. The lock is the first member, so it
    // is released last, after the host's printers and locale are back.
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
  } catch (const Standard_OutOfMemory&) {
    // `Standard_OutOfMemory` is itself a `Standard_Failure`, so it must be caught first to keep
    // lack of memory apart from bad geometry.
    throw std::bad_alloc();
  } catch (const Standard_Failure&) {
    throw FormatError("its geometry cannot be translated");
  }
}

bool IsMotion(const MbMatrix3D& matrix) {
  // A similarity may still scale or mirror: twice the size has the determinant 8, a mirror image
  // -1.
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
      // The placement of the instance applies first, then those of the instances around it.
      Add(instance->GetItem().get(), instance->GetPlacement().GetMatrixFrom() * matrix);
    } else if (const auto* solid = ItemAs<MbSolid>(item); solid && solid->GetFacesCount() > 0) {
      m_builder.Add(m_compound, Placed(*solid->GetShell(), matrix));
    }
  }

  TopoDS_Shape Placed(const MbFaceShell& shell, const MbMatrix3D& matrix) {
    occt::FaceOrigins origins;
    if (!IsMotion(matrix)) return occt::ToShape(shell, matrix, origins);
    // The first use makes the shape unmoved, and each use adds its own location. A location holds
    // a motion only, so scaled or mirrored copies got their own geometry above.
    TopoDS_Shape& shared = m_shapes[&shell];
    if (shared.IsNull()) shared = occt::ToShape(shell, {}, origins);
    return shared.Moved(LocationOf(matrix));
  }

  BRep_Builder m_builder;
  TopoDS_Compound m_compound;
  std::unordered_map<const MbFaceShell*, TopoDS_Shape> m_shapes;
};

}  // namespace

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
