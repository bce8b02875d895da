// The leak suppressions name functions of Open CASCADE, which is built without frame pointers: only the slow unwinder
// sees them in the stack of a block. A sanitizer reads this before its options from the environment.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
