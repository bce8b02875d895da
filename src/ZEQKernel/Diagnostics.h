#pragma once

namespace ZEQ {

// Reports a failed assertion, but only while the assertion mode is "trace". `message` may be null.
void AssertError(const char* expression, const char* function, const char* file, unsigned long line,
                 const char* message);

// Reports a failed check in every mode. `message` may be null.
void WriteCheckFailed(const char* expression, const char* function, const char* file, unsigned long line,
                      const char* message);

// How many assertions and checks have failed on the calling thread so far, whether the mode wrote them or not.
unsigned long FailuresOnThisThread();

namespace detail {

// A call, unlike a bare `false`, lets the macros below stand as statements without an unused-value warning.
template <auto Report>
[[gnu::cold]] bool Fail(const char* expression, const char* function, const char* file, unsigned long line,
                        const char* message) {
  Report(expression, function, file, line, message);
  return false;
}

}  // namespace detail
}  // namespace ZEQ

#define ZEQ_REPORT_UNLESS(report, condition, text, message) \
  ((condition) ? true : ::ZEQ::detail::Fail<::ZEQ::report>(text, __func__, __FILE__, __LINE__, message))

// Each always evaluates its condition and yields it: `if (!ZEQ_ASSERT(count > 0)) return nullptr;`
// The message, a C string, is evaluated only on failure.
#define ZEQ_ASSERT(condition) ZEQ_REPORT_UNLESS(AssertError, condition, #condition, nullptr)
#define ZEQ_ASSERT_MSG(condition, message) ZEQ_REPORT_UNLESS(AssertError, condition, #condition, message)
#define ZEQ_CHECK(condition) ZEQ_REPORT_UNLESS(WriteCheckFailed, condition, #condition, nullptr)
#define ZEQ_CHECK_MSG(condition, message) ZEQ_REPORT_UNLESS(WriteCheckFailed, condition, #condition, message)
