/*
 * Brackets a scope: construction opens a block in the shared log tracer and starts the clock,
 * destruction books the elapsed time and closes the block.
 */
#include "ZEQKernel/CodeBlockTracer.h"

#include "ZEQKernel/LogTracer.h"

namespace ZEQ {

Timer::Timer(bool start) { Start(start); }

void Timer::Start(bool start) { m_start = start ? std::clock() : 0; }

double Timer::GetElapsedTime() const { return static_cast<double>(std::clock() - m_start) / CLOCKS_PER_SEC; }

CodeBlockTracer::CodeBlockTracer(const char* function, const char* /*file*/, unsigned long /*line*/,
                                 const char* message)
    : m_isTimed(LogTracer::Instance().IsCountingPerfo()), m_isTraced(LogTracer::Instance().IsTracing()) {
  if (m_isTimed || m_isTraced) m_name = message ? message : function;
  if (m_isTraced) LogTracer::Instance().StartBlock(m_name);
  m_timer.Start(m_isTimed);
}

CodeBlockTracer::~CodeBlockTracer() {
  if (m_isTimed) LogTracer::Instance().AccountPerfo(m_name, true, m_timer.GetElapsedTime());
  if (m_isTraced) LogTracer::Instance().FinishBlock(m_name);
}

}  // namespace ZEQ
