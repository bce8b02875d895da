/*
 * Checks how failed assertions, failed checks, trace lines and timings reach their outputs. They
 * all go through the one LogTracer instance of the process, so the fixture resets it around its
 * tests and reads the result back through OutputStatistics. Settings taken from the environment at
 * first use need an untouched process, which is why that case runs as a death test outside the
 * fixture.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <thread>

#include "ZEQKernel/CodeBlockTracer.h"
#include "ZEQKernel/Diagnostics.h"
#include "ZEQKernel/LogTracer.h"
#include "ZEQKernel/Transformation.h"
#include "support/CommaLocale.h"

namespace ZEQ {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// The tracer outlives a test, so its state is cleared both before and after; otherwise modes,
// counts or buffered text would leak into the next one.
class Diagnostics : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  void Reset() {
    m_tracer.SetAssertMode(AssertMode::None);
    m_tracer.SetMode(false, false);
    m_tracer.ResetStatistics();
  }

  std::string Output(const double* total = nullptr) {
    std::ostringstream out;
    m_tracer.OutputStatistics(out, total);
    return out.str();
  }

  // Turns statistics off and the log on, so that the output holds the buffered text alone. Check
  // reports made while both modes were off are still in it.
  std::string Buffer() {
    m_tracer.SetMode(false, true);
    return Output();
  }

  LogTracer& m_tracer = LogTracer::Instance();
};

TEST_F(Diagnostics, AssertionsAreWrittenOnlyInTraceMode) {
  testing::internal::CaptureStdout();
  for (const auto mode : {AssertMode::None, AssertMode::Assert, AssertMode::Break}) {
    m_tracer.SetAssertMode(mode);
    EXPECT_FALSE(ZEQ_ASSERT(1 > 2));
  }
  // The setter returns the mode it replaces, here the last one set by the loop.
  EXPECT_EQ(m_tracer.SetAssertMode(AssertMode::Trace), AssertMode::Break);
  EXPECT_TRUE(ZEQ_ASSERT(2 > 1));
  AssertError("count > 0", "Visit", "a.cpp", 51, nullptr);
  // A message takes the place of the "Assertion failed" text and the expression.
  AssertError("false", "Visit", "a.cpp", 52, "No points");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: Assertion failed: count > 0 in Visit, file a.cpp, line 51\n"
            "ERROR: No points in Visit, file a.cpp, line 52\n");
}

TEST_F(Diagnostics, ChecksFromSeveralThreadsStayWhole) {
  const std::string report = "CHECK: Check failed: ok in Cut, file b.cpp, line 1234\n";
  {
    // The threads join when this scope closes, so all 4 × 500 reports are written before the
    // buffer is read. The reports are identical, so their order does not matter and only a torn or
    // lost one shows.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([] {
        for (int j = 0; j < 500; ++j) WriteCheckFailed("ok", "Cut", "b.cpp", 1234, nullptr);
      });
    }
  }
  std::string expected;
  for (int i = 0; i < 2000; ++i) expected += report;
  EXPECT_TRUE(Buffer() == expected);
}

TEST_F(Diagnostics, TheBufferKeepsOnlyTheNewestReports) {
  const std::string message(10'000, 'x');
  // About 20 MB are written in total, far over the 4 MiB limit, so old text has to be discarded.
  for (int line = 1; line <= 2000; ++line) WriteCheckFailed("false", "Cut", "b.cpp", line, message.c_str());
  const std::string buffer = Buffer();
  EXPECT_LE(buffer.size(), 4u << 20);
  EXPECT_GT(buffer.size(), 1u << 20);
  // The start must fall on a report boundary, not in the middle of a message.
  EXPECT_TRUE(buffer.starts_with("CHECK: x") && buffer.ends_with("line 2000\n"));
}

TEST_F(Diagnostics, ASingularMatrixIsReportedAndBecomesTheIdentity) {
  Transformation singular{{}, false};
  singular.InvertMatrix();
  EXPECT_TRUE(singular.isIdentity);
  EXPECT_EQ(singular.matrix, Transformation::kIdentity);
  // The library's own path of the file, wherever it was built.
  EXPECT_THAT(Buffer(), StartsWith("CHECK: A matrix is singular (not invertible), its determinant is zero in "
                                   "InvertMatrix, file src/ZEQKernel/Transformation.cpp, line "));
}

TEST_F(Diagnostics, BlocksIndentTheTraceAndAreCounted) {
  const CommaLocale locale;
  m_tracer.Log() << "dropped";
  m_tracer.SetMode(true, true);
  {
    const CodeBlockTracer outer("A", __FILE__, __LINE__, nullptr);
    // A name given as the last argument replaces the first one. The blocks are destroyed in
    // reverse order, so B ends before A.
    const CodeBlockTracer inner("unused", __FILE__, __LINE__, "B");
    m_tracer.Log() << "size " << 1234.5;
  }
  EXPECT_THAT(Output(), StartsWith("A : "));
  EXPECT_THAT(Output(), HasSubstr(" sec. : 1 calls\nB : "));
  EXPECT_THAT(Output(), EndsWith("calls\nA begin\n   B begin\n      size 1234.5\n   B end\nA end\n"));
}

TEST_F(Diagnostics, StatisticsAreWrittenForPeopleOrMachines) {
  const CommaLocale locale;
  // The returned value identifies the same entry for the second call, so Mesh adds up to 0.5
  // seconds and two calls, one of them successful.
  m_tracer.AccountPerfo(m_tracer.AccountPerfo("Mesh", true, 0.25), false, 0.25);
  m_tracer.AccountPerfo("Cut", true, 1);
  EXPECT_EQ(Output(), "");

  m_tracer.SetMode(true, false);
  const double total = 2;
  EXPECT_EQ(Output(&total), "Cut : 1 sec. : 50% : 1 calls\nMesh : 0.5 sec. : 25% : 2 calls : 1 succeeded\n");
  setenv("ZEQ_MACHINE_OUTPUT", "True", 1);
  // Machine output gives the share as a fraction, 0.5 / 2 = 0.25, and drops the units and words.
  EXPECT_EQ(Output(&total), "Cut : 1 : 0.5 : 1\nMesh : 0.5 : 0.25 : 2 : 1\n");
  // The variable is looked up again for this output, and "1" does not switch machine output on.
  setenv("ZEQ_MACHINE_OUTPUT", "1", 1);
  EXPECT_THAT(Output(), StartsWith("Cut : 1 sec. : 1 calls\n"));
  unsetenv("ZEQ_MACHINE_OUTPUT");
}

[[noreturn]] void ReportUnderSettings() {
  setenv("ZEQ_ASSERT_MODE", "TrAcE", 1);
  setenv("ZEQ_ASSERT_STREAM", "CERR", 1);
  setenv("ZEQ_CHECK_STREAM", "null", 1);
  setenv("ZEQ_TRACE_STREAM", "cerr", 1);
  setenv("ZEQ_TRACE_LOG_MODE", "true", 1);
  // This first use reads the settings, so the variables above must be set before it; the check
  // goes to the null stream.
  WriteCheckFailed("dropped", "F", "f.cpp", 1, nullptr);
  // Comes too late to matter: the mode has already been read, so the next assertion is still
  // written.
  setenv("ZEQ_ASSERT_MODE", "none", 1);
  AssertError("kept", "F", "f.cpp", 2, nullptr);
  LogTracer::Instance().Log() << "traced";
  std::exit(0);
}

TEST(DiagnosticsDeathTest, SettingsAreReadFromTheEnvironmentOnFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // A fresh process, whose diagnostics are still unused.
  EXPECT_EXIT(ReportUnderSettings(), testing::ExitedWithCode(0),
              testing::Eq("ERROR: Assertion failed: kept in F, file f.cpp, line 2\ntraced\n"));
}

}  // namespace
}  // namespace ZEQ
