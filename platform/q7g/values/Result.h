#pragma once

// How a kernel operation ended. The numbers appear in diagnostics.
enum MbResultType : int {
  rt_Success = 0,
  // The algorithm found no answer.
  rt_Error = 1,
  // An argument is missing, degenerate or not finite.
  rt_ParameterError = 2,
  rt_TimeLimit = 3,
  // A sweep or loft that passes through itself. The solid is delivered all the same.
  rt_SelfIntersection = 24,
};
