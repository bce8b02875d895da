/* A host that runs one job and prints what it received as sorted lines, so that two runs compare as texts:
 *
 *   sweep-host parse FILE.ifc | diff OLD.ifc NEW.ifc | import MODEL | clash FIRST SECOND | cloud INPUT DATABASE
 *
 * A clash parses or imports each model (by its extension) before the run. With the failing allocator preloaded, the
 * job alone is armed: the host's own allocations in its callbacks are left out, and the last line, which starts with
 * '#', gives the number of allocations of the job. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Qostra/qostra.h"

/* ---- The failing allocator, when it is there ---- */

static void (*armSweep)(void);
static long (*disarmSweep)(void);
static int (*hasSweepFailed)(void);
static void (*pauseSweep)(int);

/* RTLD_DEFAULT searches the libraries already in the process, a preloaded one included. A symbol
   that is not there gives null, so without the allocator the four pointers stay null and each call
   through them is guarded. This has to run before the first callback, as Enter and Leave go
   through pauseSweep. */
static void FindSweep(void) {
  armSweep = (void (*)(void))dlsym(RTLD_DEFAULT, "alloc_sweep_arm");
  disarmSweep = (long (*)(void))dlsym(RTLD_DEFAULT, "alloc_sweep_disarm");
  hasSweepFailed = (int (*)(void))dlsym(RTLD_DEFAULT, "alloc_sweep_has_failed");
  pauseSweep = (void (*)(int))dlsym(RTLD_DEFAULT, "alloc_sweep_pause");
}

/* The allocator counts pauses per thread, so each Pause(1) needs its Pause(0) on the same thread.
   A missing one would leave the rest of that thread's allocations uncounted. */
static void Pause(int isPaused) {
  if (pauseSweep) pauseSweep(isPaused);
}

/* ---- Lines ---- */

static char** lines;
static size_t lineCount, lineCapacity;
/* Failures are counted after Enter has run, so the callback that reports the first failure is not
   itself a call after it; the next one is. */
static int failures, callsAfterFailure;

/* Every callback starts here. */
static void Enter(void) {
  /* The pause comes before anything in a callback that may allocate. */
  Pause(1);
  if (failures > 0) ++callsAfterFailure;
}

/* Must be the last step of a callback, since whatever allocates after it counts as the job's and
   may be made to fail. */
static void Leave(void) { Pause(0); }

/* Grows from 256 slots to 512, 1024 and so on, and keeps each line in a block of its own from
   vasprintf. Both allocate, so a call belongs between Enter and Leave or outside the armed span,
   as in main. Running out of memory here aborts, so that it cannot pass for a result of the job. */
static void AddLine(const char* format, ...) {
  if (lineCount == lineCapacity) {
    lineCapacity = lineCapacity ? 2 * lineCapacity : 256;
    lines = realloc(lines, lineCapacity * sizeof *lines);
    if (!lines) abort();
  }
  va_list arguments;
  va_start(arguments, format);
  if (vasprintf(&lines[lineCount++], format, arguments) < 0) abort();
  va_end(arguments);
}

/* The elements are themselves pointers, so qsort hands over pointers to them, one level more than
   strcmp takes. */
static int CompareLines(const void* a, const void* b) { return strcmp(*(char* const*)a, *(char* const*)b); }

static void PrintLines(void) {
  qsort(lines, lineCount, sizeof *lines, CompareLines);
  for (size_t i = 0; i < lineCount; ++i) puts(lines[i]);
  /* Printed after the sorted lines, and only when there were such calls, so a run that stops
     calling after its failure shows no trace of it. */
  if (callsAfterFailure) printf("calls after the failure %d\n", callsAfterFailure);
}

/* ---- The storage ---- */

static int isImport;

static void AddNode(TIfcNode* node, const char* kind) {
  Enter();
  /* The name comes with a length and is printed by it, so it needs no terminator. A null parent is
     replaced because %s must not get a null pointer. */
  AddLine("%s %s parent=%s class=%s name=%.*s state=%d items=%d sets=%d meshes=%u", kind, node->globalId,
          node->parentGlobalId ? node->parentGlobalId : "(none)", node->className, node->nameLength, node->name,
          node->state, node->itemTypeCount, node->propertySetCount, node->meshCount);
  for (int i = 0; i < node->propertySetCount; ++i) {
    const TElementPropertySet* set = &node->propertySets[i];
    AddLine("set %s %.*s properties=%d", node->globalId, set->nameLength, set->name, set->propertyCount);
  }
  Leave();
}

static void Add(TIfcNode* node) { AddNode(node, "add"); }
static void Update(TIfcNode* node) { AddNode(node, "update"); }

static void Remove(char** globalIds, int count) {
  Enter();
  for (int i = 0; i < count; ++i) AddLine("remove %s", globalIds[i]);
  Leave();
}

static void AddMesh(const char* uuid, const char* owner, TModelMesh* mesh, bool flag) {
  (void)uuid;
  Enter();
  /* The uuid is left out for every job and the owner for an import, so these identifiers do not
     enter the compared text; the sizes of the mesh do. */
  AddLine("mesh %s vertices=%d triangles=%d segments=%d flag=%d", isImport ? "*" : owner, mesh->vertexValueCount,
          mesh->triangleIndexCount, mesh->segmentIndexCount, flag);
  Leave();
}

static void SetAttribute(const char* key, int keyLength, const char* value, int valueLength) {
  Enter();
  AddLine("attribute %.*s=%.*s", keyLength, key, valueLength, value);
  Leave();
}

static void SetGeoData(TGeoData* data) {
  Enter();
  /* Fixed decimals keep smaller differences out of the text: a latitude of 1.23456789 prints as
     1.234568. */
  AddLine("geo %.6f %.6f %.3f", data->latitude, data->longitude, data->elevation);
  Leave();
}

/* ---- The solid storages, one for each model of a clash ---- */

typedef struct Solid {
  char* globalId;
  int type;
  /* The solid owns the array, the bufferCount blocks it points to and the sizes beside it. The
     same holds for the placements, each a block of 16 doubles. */
  char** buffers;
  int* bufferSizes;
  int bufferCount;
  double box[6];
  double** placements;
  int placementCount;
} Solid;

/* Solids lie in one array that moves when it grows, so a pointer to one, or to its box, holds only
   until the next Store or RemoveSolid on that store. */
typedef struct SolidStore {
  Solid* solids;
  int count, capacity;
  char* elementId; /* "SolidElementId" */
} SolidStore;

/* Parse, diff and import fill the first store. A clash reads both, the first model from stores[0]
   and the second from stores[1]. */
static SolidStore stores[2];

/* A linear search. Store replaces a solid whose id is already there, so an id occurs at most once. */
static Solid* Find(SolidStore* store, const char* globalId) {
  for (int i = 0; i < store->count; ++i) {
    if (strcmp(store->solids[i].globalId, globalId) == 0) return &store->solids[i];
  }
  return NULL;
}

static void* Copy(const void* from, size_t size) {
  /* malloc may give null for a size of 0, so one byte is asked for and null means nothing but a
     failure. */
  void* to = malloc(size ? size : 1);
  if (!to) abort();
  memcpy(to, from, size);
  return to;
}

/* Frees what the solid owns but not the Solid, which is a slot of the store's array. The caller
   must refill the slot or drop it. */
static void FreeSolid(Solid* solid) {
  for (int i = 0; i < solid->bufferCount; ++i) free(solid->buffers[i]);
  for (int i = 0; i < solid->placementCount; ++i) free(solid->placements[i]);
  free(solid->buffers);
  free(solid->bufferSizes);
  free(solid->placements);
  free(solid->globalId);
}

/* Takes deep copies, so nothing in the store points into the caller's arrays. A known id reuses
   its slot and the count stays; a new one takes the next slot, and the 65th makes the array grow
   from 64 to 128. */
static void Store(SolidStore* store, const char* globalId, int type, char** buffers, int* bufferSizes, int bufferCount,
                  double* box, double** placements, int placementCount) {
  Enter();
  Solid* solid = Find(store, globalId);
  if (solid) {
    FreeSolid(solid);
  } else {
    if (store->count == store->capacity) {
      store->capacity = store->capacity ? 2 * store->capacity : 64;
      store->solids = realloc(store->solids, store->capacity * sizeof *store->solids);
      if (!store->solids) abort();
    }
    solid = &store->solids[store->count++];
  }
  solid->globalId = strdup(globalId);
  solid->type = type;
  solid->bufferCount = bufferCount;
  /* This copies only the pointers, which still lead to the caller's blocks until the loop below
     replaces each with a copy of its block. */
  solid->buffers = Copy(buffers, bufferCount * sizeof *buffers);
  solid->bufferSizes = Copy(bufferSizes, bufferCount * sizeof *bufferSizes);
  long bytes = 0;
  for (int i = 0; i < bufferCount; ++i) {
    solid->buffers[i] = Copy(buffers[i], bufferSizes[i]);
    bytes += bufferSizes[i];
  }
  /* The box is an array within the struct, so sizeof gives all six doubles, 48 bytes, and not the
     size of a pointer. */
  memcpy(solid->box, box, sizeof solid->box);
  solid->placementCount = placementCount;
  solid->placements = Copy(placements, placementCount * sizeof *placements);
  for (int i = 0; i < placementCount; ++i) solid->placements[i] = Copy(placements[i], 16 * sizeof(double));
  AddLine("solid %s type=%d buffers=%d bytes=%ld placements=%d", isImport ? "*" : globalId, type, bufferCount, bytes,
          placementCount);
  Leave();
}

/* Fills the gap with the last solid instead of shifting the rest, so the order of the solids is
   not kept. When the last one is removed, it is assigned to itself and the lower count drops it.
   The line is written even if the id is unknown. */
static void RemoveSolid(SolidStore* store, const char* globalId) {
  Enter();
  AddLine("remove solid %s", globalId);
  Solid* solid = Find(store, globalId);
  if (solid) {
    FreeSolid(solid);
    *solid = store->solids[--store->count];
  }
  Leave();
}

/* Hands out the store's own pointers without copying, so the receiver must not free them. The box
   is left to the callers, which treat it differently. */
static void Lend(const Solid* solid, TSolidStorageItem* item) {
  item->globalId = solid->globalId;
  item->type = solid->type;
  item->buffers = solid->buffers;
  item->bufferSizes = solid->bufferSizes;
  item->bufferCount = solid->bufferCount;
  item->placements = solid->placements;
  item->placementCount = solid->placementCount;
}

static void GetSolid(SolidStore* store, const char* globalId, TSolidStorageItem** holder) {
  Enter();
  const Solid* solid = Find(store, globalId);
  if (solid) {
    /* The item arrives with room for a box, so the numbers are copied into it and its pointer is
       kept. For an unknown id the item stays as it came. */
    double* box = (*holder)->box;
    Lend(solid, *holder);
    memcpy(box, solid->box, sizeof solid->box);
    (*holder)->box = box;
  }
  Leave();
}

/* Unknown ids are skipped and the found items close up, so an item's index need not match that of
   its id: for A, X, B with X unknown, the items are A and B and the count is 2. */
static void GetSolidsByIds(SolidStore* store, char** globalIds, int count, TSolidStorageItemArray** holder) {
  Enter();
  TSolidStorageItem* items = calloc(count ? count : 1, sizeof *items);
  int found = 0;
  for (int i = 0; i < count; ++i) {
    Solid* solid = Find(store, globalIds[i]);
    if (!solid) continue;
    Lend(solid, &items[found]);
    items[found++].box = solid->box;
  }
  (*holder)->items = items;
  (*holder)->count = found;
  Leave();
}

/* Fewer than one type means no filter, which is how GetAllBoxes asks for every solid. With types 2
   and 5, a solid of type 5 is taken at the second comparison and one of type 3 is left out. */
static void GetBoxes(SolidStore* store, const int* types, int typeCount, TDimensionsSolidStorageItemList** holder) {
  Enter();
  TDimensionsSolidStorageItem* items = calloc(store->count ? store->count : 1, sizeof *items);
  int found = 0;
  for (int i = 0; i < store->count; ++i) {
    int isWanted = typeCount < 1;
    for (int t = 0; t < typeCount; ++t) isWanted |= types[t] == store->solids[i].type;
    if (!isWanted) continue;
    items[found].globalId = store->solids[i].globalId;
    items[found++].box = store->solids[i].box;
  }
  (*holder)->items = items;
  (*holder)->count = found;
  Leave();
}

static void SetProperty(SolidStore* store, const char* key, const char* value) {
  Enter();
  AddLine("property %s=%s", key, isImport ? "*" : value);
  /* This is the one key whose value is kept; others only leave a line. The first time, elementId
     is null, which free accepts. */
  if (strcmp(key, "SolidElementId") == 0) {
    free(store->elementId);
    store->elementId = strdup(value);
  }
  Leave();
}

/* Gives an empty string, not null, for a key that is not kept or not yet set. It allocates nothing
   and so does without Enter, which also means that its calls are not counted after a failure. */
static const char* GetProperty(SolidStore* store, const char* key) {
  return strcmp(key, "SolidElementId") == 0 && store->elementId ? store->elementId : "";
}

/* Nothing to free: GetSolid lends the store's pointers and fills a box that it did not allocate. */
static void ReleaseSolid(TSolidStorageItem** holder) { (void)holder; }
static void ReleaseSolidList(TSolidStorageItemList** holder) { (void)holder; }

static void ReleaseSolidArray(TSolidStorageItemArray** holder) {
  Enter();
  /* Frees the array that GetSolidsByIds made. What its items point to still belongs to the store. */
  free((*holder)->items);
  Leave();
}

static void ReleaseBoxList(TDimensionsSolidStorageItemList** holder) {
  Enter();
  free((*holder)->items);
  Leave();
}

static void GetAllSolids(TSolidStorageItemList** holder) { (void)holder; }
static void GetSolidsByTypes(int* types, int count, TSolidStorageItemList** holder) {
  (void)types, (void)count, (void)holder;
}

/* The callbacks of store N. */
#define STORE_CALLBACKS(N)                                                                                            \
  static void Store##N(const char* g, int t, char** b, int* s, int c, double* box, double** p, int pc) {              \
    Store(&stores[N], g, t, b, s, c, box, p, pc);                                                                     \
  }                                                                                                                   \
  static void RemoveSolid##N(const char* g) { RemoveSolid(&stores[N], g); }                                           \
  static void GetSolid##N(const char* g, TSolidStorageItem** h) { GetSolid(&stores[N], g, h); }                       \
  static void GetSolidsByIds##N(char** g, int c, TSolidStorageItemArray** h) { GetSolidsByIds(&stores[N], g, c, h); } \
  static void GetAllBoxes##N(TDimensionsSolidStorageItemList** h) { GetBoxes(&stores[N], NULL, 0, h); }               \
  static void GetBoxesByTypes##N(int* t, int c, TDimensionsSolidStorageItemList** h) {                                \
    GetBoxes(&stores[N], t, c, h);                                                                                    \
  }                                                                                                                   \
  static void SetProperty##N(const char* k, const char* v) { SetProperty(&stores[N], k, v); }                         \
  static const char* GetProperty##N(const char* k) { return GetProperty(&stores[N], k); }

/* The callbacks get no context argument, so the store has to be part of the function: each
   expansion makes a full set bound to one index. */
STORE_CALLBACKS(0)
STORE_CALLBACKS(1)

#define SOLID_STORE(N)                                                                                       \
  Store##N, RemoveSolid##N, GetSolid##N, GetSolidsByIds##N, GetAllSolids, GetSolidsByTypes, GetAllBoxes##N,  \
      GetBoxesByTypes##N, SetProperty##N, GetProperty##N, ReleaseSolid, ReleaseSolidList, ReleaseSolidArray, \
      ReleaseBoxList

#define STORAGE Add, Update, Remove, AddMesh, SetAttribute, SetGeoData

/* ---- Progress ---- */

static bool Progress(int stage, int percent, const char* text) {
  (void)percent;
  Enter();
  /* A failure is recorded even if its text is empty, while other stages leave a line only when
     they have a text. The percentage is dropped. */
  if (stage == QOSTRA_STAGE_FAILED) {
    AddLine("failed: %s", text);
    ++failures;
  } else if (*text) {
    AddLine("note %d: %s", stage, text);
  }
  Leave();
  return false;
}

/* ---- The clash context ---- */

static int lastClashStage;

static int GetModelType(void) { return 0; }
static void GetPlacement(TModelPlacement** holder) { (*holder)->values = NULL; }
static void ReleasePlacement(TModelPlacement** holder) { (void)holder; }

static bool ClashProgress(int total, int done, int found, int stage) {
  (void)total, (void)done, (void)found;
  Enter();
  /* Overwritten by each call, so main prints the stage that came last. */
  lastClashStage = stage;
  if (stage == QOSTRA_COLLISION_FAILED) {
    AddLine("failed: clash run");
    ++failures;
  }
  Leave();
  return false;
}

static bool ReportClash(const char* first, int firstType, const char* second, int secondType, TModelMesh* meshes,
                        int meshCount, bool isWeak) {
  (void)meshes;
  Enter();
  AddLine("clash %s %d %s %d meshes=%d weak=%d", first, firstType, second, secondType, meshCount, isWeak);
  Leave();
  return false;
}

/* ---- Jobs ---- */

static int IsIfc(const char* path) {
  const size_t length = strlen(path);
  /* Compares the last four characters without regard to case: "House.IFC" has 9, so the comparison
     starts at 5. A name that is only ".ifc" does not count. */
  return length > 4 && strcasecmp(path + length - 4, ".ifc") == 0;
}

/* Fills store N, before the job that is swept. */
static void StoreModel(int n, const char* path) {
  /* SOLID_STORE pastes its argument into function names, so it needs a literal 0 or 1 and n cannot
     be passed on; hence a branch for each store. */
  if (IsIfc(path) && n == 0) {
    parse_ifc_file(path, NULL, NULL, NULL, NULL, NULL, NULL, SOLID_STORE(0), NULL, NULL);
  } else if (IsIfc(path)) {
    parse_ifc_file(path, NULL, NULL, NULL, NULL, NULL, NULL, SOLID_STORE(1), NULL, NULL);
  } else if (n == 0) {
    parse_3d_model_file(path, "model", "model-1", NULL, NULL, NULL, NULL, NULL, NULL, SOLID_STORE(0), NULL, NULL);
  } else {
    parse_3d_model_file(path, "model", "model-2", NULL, NULL, NULL, NULL, NULL, NULL, SOLID_STORE(1), NULL, NULL);
  }
}

static int Usage(void) {
  fputs("Usage: sweep-host parse FILE | diff OLD NEW | import MODEL | clash FIRST SECOND | cloud INPUT DATABASE\n",
        stderr);
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  FindSweep();
  const char* job = argv[1];
  const int isClash = strcmp(job, "clash") == 0;
  if (isClash) {
    if (argc != 4) return Usage();
    StoreModel(0, argv[2]);
    /* The loading left its own "solid" and "property" lines, which are dropped so that the output
       holds only the clash. */
    StoreModel(1, argv[3]);
    while (lineCount > 0) free(lines[--lineCount]);
  }
  isImport = strcmp(job, "import") == 0;

  int clashResult = 0;
  /* Armed as late as possible: the models of a clash are stored by now, and their allocations do
     not count. */
  if (armSweep) armSweep();
  if (strcmp(job, "parse") == 0) {
    parse_ifc_file(argv[2], STORAGE, SOLID_STORE(0), NULL, Progress);
  } else if (strcmp(job, "diff") == 0 && argc == 4) {
    parse_two_ifc_files_and_find_diff(argv[2], argv[3], STORAGE, SOLID_STORE(0), NULL, Progress);
  } else if (isImport) {
    parse_3d_model_file(argv[2], "model", "model-1", STORAGE, SOLID_STORE(0), NULL, Progress);
  } else if (isClash) {
    /* The types stand in the order of the stores passed below. */
    const int types[] = {IsIfc(argv[2]) ? QOSTRA_MODEL_IFC : QOSTRA_MODEL_3D,
                         IsIfc(argv[3]) ? QOSTRA_MODEL_IFC : QOSTRA_MODEL_3D};
    clashResult = detect_collision(types[0], types[1], GetModelType, GetModelType, GetPlacement, GetPlacement,
                                   ClashProgress, ReportClash, ReleasePlacement, SOLID_STORE(0), SOLID_STORE(1), NULL);
  } else if (strcmp(job, "cloud") == 0 && argc == 4) {
    parse_laz_file(argv[2], argv[3], NULL, Progress);
  } else {
    /* An unknown job, or a wrong number of arguments for it, shows only here, after the arming.
       Disarming first keeps the usage text out of the sweep. */
    if (disarmSweep) disarmSweep();
    return Usage();
  }
  /* Comes before the result line and the printing, which allocate without a pause. A count of -1
     means that no allocator was preloaded. */
  const long allocations = disarmSweep ? disarmSweep() : -1;
  if (isClash) AddLine("result %d, last stage %d", clashResult, lastClashStage);

  PrintLines();
  printf("# allocations %ld, failed %d\n", allocations, hasSweepFailed ? hasSweepFailed() : 0);
  /* A failed job also ends with 0; its failure shows in the "failed" lines and not in the exit
     status. */
  return 0;
}
