/*
 * Checks that the guarding parser passes on what goes wrong inside a setter of the parser it
 * wraps. A fake parser fails in each setter, either by a signal or by an exception, and the test
 * calls every setter through the guard in both ways. Either way the caller must get a
 * std::runtime_error, with the signal turned into a message.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>

#include "Qostra/Host/IfcParserSafe.h"

namespace {

using namespace testing;

// A parser whose every setter fails in the way it is told: by a fault, or by an exception.
struct FailingParser : Qostra::IfcParserInteface {
  bool isFault = true;

  // With isFault set, the throw is reached only if raise returns; the test would then see the
  // wrong message and fail.
  void Fail() const {
    if (isFault) std::raise(SIGSEGV);
    throw std::runtime_error("The setting cannot be kept");
  }

  void ParseIfcFile(const std::string&, Qostra::IfcSolidStorage*, QostraProgress) override {}
  void ParseIfcFile(const std::string&, QostraProgress) override {}
  void ParseTwoIfcFilesAndFindDiff(const std::string&, const std::string&, QostraProgress) override {}
  void Parse3DModelFile(const std::string&, const std::string&, const std::string&, QostraProgress) override {}
  void SetTessellationParameters(const TessellationParameters&) override { Fail(); }
  void SetSolidStorage(Qostra::IfcSolidStorage*) override { Fail(); }
  void SetStorage(Qostra::IfcStorage*) override { Fail(); }
  void SetMeshSimplificationParams(Qostra::MeshSimplificationParams) override { Fail(); }
  void SetReinforcingBarSimplification(Qostra::BarSimplificationParams) override { Fail(); }
  void SetOptimizationParams(Qostra::OptimizationParams) override { Fail(); }
  void SetTessellationOptimizationParams(Qostra::TessellationOptimizationParams) override { Fail(); }
  void SetCheckSolidsMode(bool) override { Fail(); }
};

// Whatever a setter fails on reaches its caller, who then fails the job, rather than a job running without it.
TEST(GuardedSetters, RaiseWhatTheSettingFailedOn) {
  // The inner parser ignores its arguments, so empty values and null pointers will do.
  const std::function<void(Qostra::IfcParserSafe&)> setters[] = {
      [](auto& parser) { parser.SetTessellationParameters({}); },
      [](auto& parser) { parser.SetSolidStorage(nullptr); },
      [](auto& parser) { parser.SetStorage(nullptr); },
      [](auto& parser) { parser.SetMeshSimplificationParams({}); },
      [](auto& parser) { parser.SetReinforcingBarSimplification({}); },
      [](auto& parser) { parser.SetOptimizationParams({}); },
      [](auto& parser) { parser.SetTessellationOptimizationParams({}); },
      [](auto& parser) { parser.SetCheckSolidsMode(true); },
  };
  for (const bool isFault : {true, false}) {
    FailingParser inner;
    inner.isFault = isFault;
    // One guard serves all the setters in turn, so it must still work after it has caught a fault.
    // It is given a pointer to inner, which is declared first and so outlives it.
    Qostra::IfcParserSafe parser(&inner);
    for (size_t setter = 0; setter < std::size(setters); ++setter) {
      SCOPED_TRACE(setter);
      // Both the type and the exact text are checked: a fault gets the guard's own wording, while
      // an exception keeps its message.
      EXPECT_THAT(
          [&] { setters[setter](parser); },
          ThrowsMessage<std::runtime_error>(isFault ? "Exception: Segmentation fault" : "The setting cannot be kept"));
    }
  }
}

}  // namespace
