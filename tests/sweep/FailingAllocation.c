/* Preloaded into a host, it fails one allocation of a job: the one whose number ALLOC_SWEEP_FAIL_AT gives, counted
 * from 1 over all threads while the host has armed it. 0, or no number, fails none, and the host reads the count. With
 * ALLOC_SWEEP_FAIL_ON set, that one and every one after it fail, as when memory has run out for good.
 * Operator new comes here through malloc. Not for a build with sanitizers, which replace the allocator themselves. */
#define _GNU_SOURCE
#include <errno.h>
#include <execinfo.h>
#include <malloc.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static atomic_bool isArmed;
static atomic_long counted;
static long failAt;
static bool failsOn;
static atomic_bool hasFailed;
/* A host's own allocations in its callbacks are not the job's. Initial-exec: reading it must not allocate. */
static __thread int pauses __attribute__((tls_model("initial-exec")));

void alloc_sweep_arm(void) {
  const char* text = getenv("ALLOC_SWEEP_FAIL_AT");
  failAt = text ? strtol(text, NULL, 10) : 0;
  failsOn = getenv("ALLOC_SWEEP_FAIL_ON") != NULL;
  atomic_store(&counted, 0);
  atomic_store(&hasFailed, false);
  atomic_store(&isArmed, true);
}

/* Gives the number of allocations since the arming. */
long alloc_sweep_disarm(void) {
  atomic_store(&isArmed, false);
  return atomic_load(&counted);
}

int alloc_sweep_has_failed(void) { return atomic_load(&hasFailed); }

void alloc_sweep_pause(int isPaused) { pauses += isPaused ? 1 : -1; }

/* Where a debugger breaks to see who asked for the failed allocation; with ALLOC_SWEEP_BACKTRACE set, the stack goes
 * to the standard error. */
__attribute__((noinline)) void alloc_sweep_failing(void) {
  if (!getenv("ALLOC_SWEEP_BACKTRACE")) return;
  void* frames[64];
  ++pauses;
  backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
  --pauses;
}

static int ShallFail(void) {
  if (!atomic_load_explicit(&isArmed, memory_order_relaxed) || pauses > 0) return 0;
  const long number = atomic_fetch_add(&counted, 1) + 1;
  if (failAt == 0 || (failsOn ? number < failAt : number != failAt)) return 0;
  atomic_store(&hasFailed, true);
  if (number == failAt) alloc_sweep_failing();
  errno = ENOMEM;
  return 1;
}

void* malloc(size_t size) { return ShallFail() ? NULL : __libc_malloc(size); }

void* calloc(size_t count, size_t size) { return ShallFail() ? NULL : __libc_calloc(count, size); }

void* realloc(void* block, size_t size) { return ShallFail() ? NULL : __libc_realloc(block, size); }

void* memalign(size_t alignment, size_t size) { return ShallFail() ? NULL : __libc_memalign(alignment, size); }

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

void* valloc(size_t size) { return memalign(4096, size); }

void* pvalloc(size_t size) { return memalign(4096, (size + 4095) & ~(size_t)4095); }

int posix_memalign(void** block, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  if (ShallFail()) return ENOMEM;
  void* made = __libc_memalign(alignment, size);
  if (!made) return ENOMEM;
  *block = made;
  return 0;
}
