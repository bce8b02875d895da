/* Qostra: IFC building models, 3D models, clashes and point clouds for a host application. Linux, x86-64, C99.
 *
 * Jobs. Each of the five functions runs one job to its end and hands the results to callbacks while it runs. Nothing
 * is kept from one call to the next. No exception leaves a function, and a fault inside a job (SIGSEGV, SIGFPE,
 * SIGILL, SIGBUS) ends that job with an error report, not the process. To that end the library handles those signals
 * while a job runs, passes those raised on other threads to the host's handlers, and then puts the host's back. A
 * handler that the host sets while a job runs, in a callback too, stays as the host set it, and so does a signal stack.
 * After a fault in a callback the job still gives back its files, descriptors and memory, and the thread's signal mask
 * is again the one it had when the host called the function. What the callback's own frames held stays lost, a lock
 * too: a fault while a callback holds a lock, the C library's (inside malloc) or the host's own, hangs that job for
 * good, or in a clash run every worker that waits for the lock. Keep callbacks free of faults while they hold a lock.
 *
 * Ownership. Whatever the library passes to a callback is the library's and lives until the callback returns: copy
 * what you keep. Whatever a callback puts into a holder stays the host's: the library copies it and then hands the
 * holder to the matching release callback. The holder itself is the library's, and after the release the library
 * deletes the one that `*holder` designates: never replace `*holder`, as the library would then free an allocation of
 * the host's with its own allocator, or, with null, lose its holder. Arguments are read during the call only.
 *
 * Threads. Jobs may run on several threads at once. Callbacks are called on the thread that started the job, except
 * that detect_collision also calls them from its workers, never two at a time.
 *
 * Texts. A "text" ends with NUL. "Bytes" have a length beside them and no NUL; empty bytes are a null pointer. Both
 * are UTF-8. Paths are the file system's own bytes. A character that an IFC file encodes as no character is U+FFFD,
 * but a node's name that holds one reads "UNKNOWN", and a mesh whose style's name holds one takes the standard colour.
 *
 * Matrices. A placement is 16 values, a 4x4 matrix row by row for a point written as a column: the translation is at
 * 3, 7 and 11. It may scale and mirror.
 *
 * Lengths. Meshes, solids and grid axes are in the length unit of their file. Their placements take them to
 * millimetres, Z up. A mesh that single precision would move by more than 0.1 mm is relative to a point near it,
 * which its placements carry. A placement that takes a mesh or a grid that far out has a translation that a float
 * holds exactly, and what it could not hold is in the vertices: applied in double, it puts every vertex within 0.01 mm
 * of where the file does, and every point of a grid's axes within 0.01 mm in the grid's plane (across it, within half
 * a float's step at the plane's distance from the origin). Every other length says its unit where it is declared.
 *
 * Type numbers. IFC type names are numbered from 0 in the ascending order of their upper-case forms, and keep their
 * numbers in later versions. Qostra/qostra_types.h, beside this header, names each: QOSTRA_TYPE_IFCWALL is 1169.
 */
#ifndef QOSTRA_QOSTRA_H
#define QOSTRA_QOSTRA_H

#include <stdbool.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Constants ---- */

enum QostraTypeNumber {
  QOSTRA_TYPE_NONE = 1202,    /* no IFC type */
  QOSTRA_TYPE_3D_MODEL = 1203 /* the element of a 3D model, in a clash report */
};

enum QostraStage {
  QOSTRA_STAGE_READING_OLD = 0, /* parse_ifc_file reports it too, at 0 and 100 percent, for an empty old file */
  QOSTRA_STAGE_READING_NEW = 1, /* or the only file; at 100 percent, stages 0 and 1 carry the reader's complaints */
  QOSTRA_STAGE_COMPARING = 2,
  QOSTRA_STAGE_TESSELLATING = 3,
  QOSTRA_STAGE_COUNTING_POINTS = 4,
  QOSTRA_STAGE_DISTRIBUTING_POINTS = 5,
  QOSTRA_STAGE_INDEXING_POINTS = 6,
  QOSTRA_STAGE_FAILED = 9 /* the job's last call; the text is the reason, and the cause of an IFC file that cannot be
                           * read came just before, at 100 percent of stage 0 or 1 */
};

/* Bits of TIfcNode.state, which is 0 when all went well. */
enum QostraState {
  QOSTRA_STATE_NO_REPRESENTATION = 1,
  QOSTRA_STATE_NOT_DRAWN = 2,          /* a space or an opening */
  QOSTRA_STATE_TRANSLATION_ERRORS = 4, /* also: its Booleans ran out of time, a styled item's name is undecodable */
  QOSTRA_STATE_EMPTY_ITEM = 8,         /* an item gave an empty mesh or no solid */
  QOSTRA_STATE_SOLID_NOT_MESHED = 16,
  QOSTRA_STATE_EXCEPTION = 32,
  QOSTRA_STATE_SOLID_CHECK_FAILED = 64
};

enum QostraValueKind {
  QOSTRA_VALUE_TEXT = 0,
  QOSTRA_VALUE_INTEGER = 1,
  /* As "%33.16f" writes it in the C locale, cut to 39 characters while that keeps its whole part. Its 16 decimals
   * make a real of magnitude below 5e-17, such as 1e-20, all zeros, with its sign. A real of 10^39 or more, or of
   * -10^38 or less, whose whole part the cut would shorten, comes instead as the shortest text in exponent form that
   * strtod reads back as the same double, right-aligned to 33 characters: 1e40 as "1e+40" after 28 spaces. So no
   * text of a real is longer than 39 characters. */
  QOSTRA_VALUE_REAL = 2,
  QOSTRA_VALUE_TEXT_LIST = 4,
  QOSTRA_VALUE_INTEGER_LIST = 7,
  QOSTRA_VALUE_BOOLEAN = 8, /* "true" or "false" */
  QOSTRA_VALUE_LOGICAL = 9, /* "true", "false" or "unknown" */
  QOSTRA_VALUE_OTHER = 10   /* no texts */
};

/* TElementProperty.unit is a QostraUnit times 256 plus a QostraUnitPrefix: unit / 256 and unit % 256, such as 3851
 * for millimetres. 0 is no unit, for a measure that has none or to which the project assigns none; an ampere without
 * prefix, a unit that depends on its context and a currency give 0 too. */
/* clang-format off */
enum QostraUnit {
  /* SI units, the only ones with a prefix, by their names */
  QOSTRA_UNIT_AMPERE = 0, QOSTRA_UNIT_BECQUEREL = 1, QOSTRA_UNIT_CANDELA = 2, QOSTRA_UNIT_COULOMB = 3,
  QOSTRA_UNIT_CUBIC_METRE = 4, QOSTRA_UNIT_DEGREE_CELSIUS = 5, QOSTRA_UNIT_FARAD = 6, QOSTRA_UNIT_GRAM = 7,
  QOSTRA_UNIT_GRAY = 8, QOSTRA_UNIT_HENRY = 9, QOSTRA_UNIT_HERTZ = 10, QOSTRA_UNIT_JOULE = 11,
  QOSTRA_UNIT_KELVIN = 12, QOSTRA_UNIT_LUMEN = 13, QOSTRA_UNIT_LUX = 14, QOSTRA_UNIT_METRE = 15,
  QOSTRA_UNIT_MOLE = 16, QOSTRA_UNIT_NEWTON = 17, QOSTRA_UNIT_OHM = 18, QOSTRA_UNIT_PASCAL = 19,
  QOSTRA_UNIT_RADIAN = 20, QOSTRA_UNIT_SECOND = 21, QOSTRA_UNIT_SIEMENS = 22, QOSTRA_UNIT_SIEVERT = 23,
  QOSTRA_UNIT_SQUARE_METRE = 24, QOSTRA_UNIT_STERADIAN = 25, QOSTRA_UNIT_TESLA = 26, QOSTRA_UNIT_VOLT = 27,
  QOSTRA_UNIT_WATT = 28, QOSTRA_UNIT_WEBER = 29,
  /* conversion-based units, by their names */
  QOSTRA_UNIT_INCH = 30, QOSTRA_UNIT_FOOT = 31, QOSTRA_UNIT_YARD = 32, QOSTRA_UNIT_MILE = 33,
  QOSTRA_UNIT_SQUARE_INCH = 34, QOSTRA_UNIT_SQUARE_FOOT = 35, QOSTRA_UNIT_SQUARE_YARD = 36, QOSTRA_UNIT_ACRE = 37,
  QOSTRA_UNIT_SQUARE_MILE = 38, QOSTRA_UNIT_CUBIC_INCH = 39, QOSTRA_UNIT_CUBIC_FOOT = 40,
  QOSTRA_UNIT_CUBIC_YARD = 41, QOSTRA_UNIT_LITRE = 42, QOSTRA_UNIT_FLUID_OUNCE_UK = 43,
  QOSTRA_UNIT_FLUID_OUNCE_US = 44, QOSTRA_UNIT_PINT_UK = 45, QOSTRA_UNIT_PINT_US = 46, QOSTRA_UNIT_GALLON_UK = 47,
  QOSTRA_UNIT_GALLON_US = 48, QOSTRA_UNIT_DEGREE = 49, QOSTRA_UNIT_OUNCE = 50, QOSTRA_UNIT_POUND = 51,
  QOSTRA_UNIT_TON_UK = 52, QOSTRA_UNIT_TON_US = 53, QOSTRA_UNIT_LBF = 54, QOSTRA_UNIT_KIP = 55,
  QOSTRA_UNIT_PSI = 56, QOSTRA_UNIT_KSI = 57, QOSTRA_UNIT_MINUTE = 58, QOSTRA_UNIT_HOUR = 59, QOSTRA_UNIT_DAY = 60,
  QOSTRA_UNIT_BTU = 61,
  /* derived units, by their types less UNIT */
  QOSTRA_UNIT_ANGULARVELOCITY = 62, QOSTRA_UNIT_AREADENSITY = 63, QOSTRA_UNIT_COMPOUNDPLANEANGLE = 64,
  QOSTRA_UNIT_DYNAMICVISCOSITY = 65, QOSTRA_UNIT_HEATFLUXDENSITY = 66, QOSTRA_UNIT_INTEGERCOUNTRATE = 67,
  QOSTRA_UNIT_ISOTHERMALMOISTURECAPACITY = 68, QOSTRA_UNIT_KINEMATICVISCOSITY = 69,
  QOSTRA_UNIT_LINEARVELOCITY = 70, QOSTRA_UNIT_MASSDENSITY = 71, QOSTRA_UNIT_MASSFLOWRATE = 72,
  QOSTRA_UNIT_MOISTUREDIFFUSIVITY = 73, QOSTRA_UNIT_MOLECULARWEIGHT = 74, QOSTRA_UNIT_SPECIFICHEATCAPACITY = 75,
  QOSTRA_UNIT_THERMALADMITTANCE = 76, QOSTRA_UNIT_THERMALCONDUCTANCE = 77, QOSTRA_UNIT_THERMALRESISTANCE = 78,
  QOSTRA_UNIT_THERMALTRANSMITTANCE = 79, QOSTRA_UNIT_VAPORPERMEABILITY = 80, QOSTRA_UNIT_VOLUMETRICFLOWRATE = 81,
  QOSTRA_UNIT_ROTATIONALFREQUENCY = 82, QOSTRA_UNIT_TORQUE = 83, QOSTRA_UNIT_MOMENTOFINERTIA = 84,
  QOSTRA_UNIT_LINEARMOMENT = 85, QOSTRA_UNIT_LINEARFORCE = 86, QOSTRA_UNIT_PLANARFORCE = 87,
  QOSTRA_UNIT_MODULUSOFELASTICITY = 88, QOSTRA_UNIT_SHEARMODULUS = 89, QOSTRA_UNIT_LINEARSTIFFNESS = 90,
  QOSTRA_UNIT_ROTATIONALSTIFFNESS = 91, QOSTRA_UNIT_MODULUSOFSUBGRADEREACTION = 92, QOSTRA_UNIT_ACCELERATION = 93,
  QOSTRA_UNIT_CURVATURE = 94, QOSTRA_UNIT_HEATINGVALUE = 95, QOSTRA_UNIT_IONCONCENTRATION = 96,
  QOSTRA_UNIT_LUMINOUSINTENSITYDISTRIBUTION = 97, QOSTRA_UNIT_MASSPERLENGTH = 98,
  QOSTRA_UNIT_MODULUSOFLINEARSUBGRADEREACTION = 99, QOSTRA_UNIT_MODULUSOFROTATIONALSUBGRADEREACTION = 100,
  QOSTRA_UNIT_PH = 101, QOSTRA_UNIT_ROTATIONALMASS = 102, QOSTRA_UNIT_SECTIONAREAINTEGRAL = 103,
  QOSTRA_UNIT_SECTIONMODULUS = 104, QOSTRA_UNIT_SOUNDPOWERLEVEL = 105, QOSTRA_UNIT_SOUNDPOWER = 106,
  QOSTRA_UNIT_SOUNDPRESSURELEVEL = 107, QOSTRA_UNIT_SOUNDPRESSURE = 108, QOSTRA_UNIT_TEMPERATUREGRADIENT = 109,
  QOSTRA_UNIT_TEMPERATURERATEOFCHANGE = 110, QOSTRA_UNIT_THERMALEXPANSIONCOEFFICIENT = 111,
  QOSTRA_UNIT_WARPINGCONSTANT = 112, QOSTRA_UNIT_WARPINGMOMENT = 113,
  QOSTRA_UNIT_OTHER = 114 /* a user-defined derived unit, or a unit without a name or with one not above */
};

enum QostraUnitPrefix {
  QOSTRA_PREFIX_NONE = 0,
  QOSTRA_PREFIX_EXA = 1, QOSTRA_PREFIX_PETA = 2, QOSTRA_PREFIX_TERA = 3, QOSTRA_PREFIX_GIGA = 4,
  QOSTRA_PREFIX_MEGA = 5, QOSTRA_PREFIX_KILO = 6, QOSTRA_PREFIX_HECTO = 7, QOSTRA_PREFIX_DECA = 8,
  QOSTRA_PREFIX_DECI = 9, QOSTRA_PREFIX_CENTI = 10, QOSTRA_PREFIX_MILLI = 11, QOSTRA_PREFIX_MICRO = 12,
  QOSTRA_PREFIX_NANO = 13, QOSTRA_PREFIX_PICO = 14, QOSTRA_PREFIX_FEMTO = 15, QOSTRA_PREFIX_ATTO = 16
};
/* clang-format on */

enum QostraAxisKind {
  QOSTRA_AXIS_POLYLINE = 0,
  QOSTRA_AXIS_CIRCLE = 1,
  QOSTRA_AXIS_POLY_CURVE = 2 /* an indexed curve of more than two points */
};

enum QostraModelType {
  QOSTRA_MODEL_IFC = 1, /* stored by parse_ifc_file or parse_two_ifc_files_and_find_diff */
  QOSTRA_MODEL_3D = 2   /* stored by parse_3d_model_file */
};

enum QostraCollisionStage {
  QOSTRA_COLLISION_IN_PROGRESS = -1,
  QOSTRA_COLLISION_STARTED = 3,
  QOSTRA_COLLISION_BOXES_LOADED = 4,
  QOSTRA_COLLISION_TESTING = 5,
  QOSTRA_COLLISION_FINISHED = 6,
  QOSTRA_COLLISION_FAILED = 9
};

/* ---- Parameters ---- */

/* The defaults, which a null pointer to this record selects, are in brackets. A null text counts as empty, and a
 * count below 1 as an empty list. A record of zeros is not the defaults: it asks for a deviation and an edge angle of
 * 0, the fitting mode "", toleranceKind false and skipEmptyProperties false. */
typedef struct TessellationParameters {
  bool useMeshProcessor;   /* [false] merge the facets of faceted items of meshTypes into larger faces */
  const char* fittingMode; /* ["all"] */
  bool toleranceKind;      /* [true] use `tolerance`; when false the mesh processor chooses its own */
  double tolerance;        /* [0.005] of the mesh processor, in the file's length unit */
  const int* meshTypes;    /* [none] type numbers of elements */
  int meshTypeCount;
  bool dumpMesh;          /* [false] write each input of the mesh processor into dumpFolder */
  const char* dumpFolder; /* [""] */
  bool simplifyBars;      /* [false] draw swept disks of barTypes thinner than maxBarDiameter as their axes */
  double maxBarDiameter;  /* [0] in the file's length unit */
  const int* barTypes;    /* [none] type numbers of elements */
  int barTypeCount;
  bool windowStandardColor; /* [false] windows take the standard colour, whatever their styles */
  bool skipEmptyProperties; /* [true] leave out properties without a value */
  double deviation;         /* [10] largest distance from surface to mesh, in the file's length unit: 10 m in metres;
                             * also the largest turn of a step along a curve, a tenth of it in radians */
  bool simplifyEdges;       /* [false] faceted items show only their feature edges; with useMeshProcessor, faceted
                             * B-reps and surface models of elements outside meshTypes keep all of theirs */
  double edgeAngle;         /* [75] the angle of a feature edge, in degrees */
  bool checkSolids;         /* [false] test every solid: see QOSTRA_STATE_SOLID_CHECK_FAILED */
  bool meshOnlyFaceSets;    /* [false] triangulated face sets give meshes but no solids; with it or without, their
                             * segments hold each edge once */
} TessellationParameters;

typedef struct CollisionDetectorParameters {
  double tolerance;      /* millimetres: an intersection thinner than this along an axis is too weak to be a clash */
  const int* firstTypes; /* type numbers of the first model's elements to test; all when the count is below 1 */
  int firstTypeCount;
  const int* secondTypes;
  int secondTypeCount;
} CollisionDetectorParameters;

/* ---- Records that the library passes to the host ---- */

/* The four arrays are never null. Counts are of floats and ints, not of points and triangles. */
typedef struct TModelMesh {
  const float* vertices; /* x, y, z of each vertex */
  int vertexValueCount;
  const float* normals; /* x, y, z of each vertex's normal */
  int normalValueCount;
  const int* triangles; /* three vertex indices each, from 0 */
  int triangleIndexCount;
  const int* segments; /* two vertex indices each: the lines to draw */
  int segmentIndexCount;
  int reserved; /* 0 */
} TModelMesh;

/* One use of a mesh. */
typedef struct TMeshProperties {
  unsigned int color;     /* 0xRRGGBBAA; alpha 255 is opaque */
  const float* placement; /* from the mesh's coordinates to millimetres */
} TMeshProperties;

typedef struct TElementPropertyValue {
  int kind; /* QostraValueKind */
  int textCount;
  const char* const* texts; /* bytes */
  const int* textLengths;
} TElementPropertyValue;

typedef struct TElementProperty {
  const char* name; /* bytes */
  int nameLength;
  short unit;                         /* QostraUnit * 256 + QostraUnitPrefix, 0 for none; the value is in it */
  const TElementPropertyValue* value; /* null when there is none */
} TElementProperty;

typedef struct TElementPropertySet {
  const char* name; /* bytes */
  int nameLength;
  const TElementProperty* properties; /* null when there are none */
  int propertyCount;
  int type; /* type number of the definition that the set comes from; of the object's own class for
             * "Pset_ElementInformation", which every structure and element of an IFC file has, also when it is left
             * empty, but the one that holds a site's geometry */
} TElementPropertySet;

typedef struct TIfcGridAxis {
  int id;                   /* instance number in the file */
  int curveKind;            /* QostraAxisKind */
  const float* coordinates; /* of every point in turn, or a circle's centre and then its radius */
  int coordinateCount;
  const wchar_t* tag; /* ends with NUL */
} TIfcGridAxis;

typedef struct TIfcGrid {
  const float* placement;   /* from the axes' coordinates to millimetres */
  const TIfcGridAxis* axes; /* U, then V, then W */
  int axisCount;
} TIfcGrid;

/* A spatial structure, an element, or a whole 3D model. Its meshes have been sent before it. Structures come before
 * elements, but otherwise a parent may arrive after its child. */
typedef struct TIfcNode {
  const char* globalId;       /* text */
  const char* parentGlobalId; /* text; empty for the project, null for a 3D model */
  const char* className;      /* text, such as "IfcWall"; "Other3DModel" for a 3D model */
  const char* name;           /* bytes */
  int nameLength;
  const int* itemTypes; /* type numbers of an element's representation items; null when there are none */
  int itemTypeCount;    /* -1 for a structure */
  int state;            /* QostraState bits */
  const TElementPropertySet* propertySets;
  int propertySetCount;
  const TIfcGrid* grid;                         /* null unless the node is a grid */
  unsigned int meshCount;                       /* the length of the next three arrays */
  const char* const* meshUuids;                 /* texts */
  const unsigned int* meshPropertyCounts;       /* each 1 */
  const TMeshProperties* const* meshProperties; /* each an array of that many uses */
} TIfcNode;

/* An absent value is 0. */
typedef struct TGeoData {
  double latitude; /* degrees, negative to the south */
  bool hasLatitude;
  double longitude; /* degrees, negative to the west */
  bool hasLongitude;
  double elevation; /* in the file's length unit */
  bool hasElevation;
  double trueNorthX;
  bool hasTrueNorthX;
  double trueNorthY;
  bool hasTrueNorthY;
  double locationX; /* of the site's own placement, in the file's length unit */
  double locationY;
  double locationZ;
} TGeoData;

/* ---- Holders: the library allocates them zeroed, the host fills them ---- */

/* The solids of one object, as QostraStoreSolid received them. */
typedef struct TSolidStorageItem {
  const char* globalId; /* text */
  int type;
  char** buffers;
  int* bufferSizes;
  int bufferCount;
  double* box; /* 6 values, never null. QostraGetSolid finds an array of the library's here: fill it, or point to one
                  of the host's that lasts until the release. In the items of lists and arrays the host supplies it. */
  double** placements; /* each 16 values, as under Matrices. The i-th places the i-th buffer, and then the model's
                          placement places them all; a buffer without one has the model's alone. */
  int placementCount;
} TSolidStorageItem;

typedef struct TSolidStorageItemList {
  const char** globalIds; /* one text per item */
  TSolidStorageItem* items;
  int count;
} TSolidStorageItemList;

typedef struct TSolidStorageItemArray {
  TSolidStorageItem* items;
  int count;
} TSolidStorageItemArray;

typedef struct TDimensionsSolidStorageItem {
  const char* globalId; /* text; an item without one is skipped, as one whose solids cannot be read */
  double* box;          /* 6 values; never null */
} TDimensionsSolidStorageItem;

typedef struct TDimensionsSolidStorageItemList {
  TDimensionsSolidStorageItem* items;
  int count;
} TDimensionsSolidStorageItemList;

/* Where a model stands in a clash run, in millimetres. The host fills the library's array of 16 values, or points to
 * one of its own, or sets the pointer to null to leave the model where it is. */
typedef struct TModelPlacement {
  float* values;
} TModelPlacement;

/* ---- Callbacks ---- */

/* May be null. `stage` is a QostraStage. `text` is never null, and empty but for the reader's complaints at 100
 * percent of stages 0 and 1 and the reason at stage 9. The result is ignored. */
typedef bool (*QostraProgress)(int stage, int percent, const char* text);

/* The storage: six callbacks. If one is null, none is called. */
typedef void (*QostraAddNode)(TIfcNode* node);
typedef void (*QostraUpdateNode)(TIfcNode* node);
typedef void (*QostraRemoveNodes)(char** globalIds, int count);
/* Each mesh is sent once per job, under a fresh UUID; many nodes may use it. `flag` is always false. After a job, a
 * mesh that no node uses any more may be deleted. */
typedef void (*QostraAddMesh)(const char* uuid, const char* ownerGlobalId, TModelMesh* mesh, bool flag);
/* Key and value are bytes. The keys are "FILE_NAME", the name that the file's header gives (not its path), and
 * "IFCAPPLICATION_ID", the identifier of the file's first IfcApplication; either value may be empty. */
typedef void (*QostraSetAttribute)(const char* key, int keyLength, const char* value, int valueLength);
typedef void (*QostraSetGeoData)(TGeoData* data);

/* The solid storage of one model: fourteen callbacks. If one is null, none is called. It keeps what a later clash run
 * needs: opaque buffers, the placement of each, and their common box (minimum x, y, z, maximum x, y, z, in
 * millimetres). Storing under a GlobalId replaces what was there; removing one that is not there is no error. Each
 * get is followed by one call of its release, with the same holder. A clash run calls, of each model, getAllBoxes (or
 * getBoxesByTypes when its parameters name types); then getSolid of the first model (against a 3D model, of the IFC
 * model) for each element whose box meets one of the other's, at times more than once, and getSolidsByIds of the
 * other for up to 200 of those at a time; against a 3D model also getProperty("SolidElementId"). It calls no other
 * callback of the storage. No job calls getAllSolids, getSolidsByTypes or releaseSolidList: they must not be null, but
 * may do nothing. */
/* `placements` holds `placementCount` pointers, each to 16 values: one for each buffer, which it places. */
typedef void (*QostraStoreSolid)(const char* globalId, int type, char** buffers, int* bufferSizes, int bufferCount,
                                 double* box, double** placements, int placementCount);
typedef void (*QostraRemoveSolid)(const char* globalId);
/* Fills type, buffers and placements; globalId may stay null. For a GlobalId that is not stored, leave the holder as
 * it is: the element then has no solid and is skipped, as one whose solids cannot be read. A run may ask more than once
 * for one GlobalId, as for an element that both models hold; answer each call alike. */
typedef void (*QostraGetSolid)(const char* globalId, TSolidStorageItem** holder);
/* One item for each stored GlobalId, with its globalId and type, in any order; those not stored are left out. An item
 * whose globalId is null or empty is skipped, as one whose solids cannot be read. */
typedef void (*QostraGetSolidsByIds)(char** globalIds, int count, TSolidStorageItemArray** holder);
typedef void (*QostraGetAllSolids)(TSolidStorageItemList** holder);
/* A clash run calls getBoxesByTypes with a count of 1 or more, since an empty list of types calls getAllBoxes
 * instead; a count below 1 means all types. Whether a type takes in its subtypes is the host's choice. */
typedef void (*QostraGetSolidsByTypes)(int* types, int count, TSolidStorageItemList** holder);
typedef void (*QostraGetAllBoxes)(TDimensionsSolidStorageItemList** holder);
typedef void (*QostraGetBoxesByTypes)(int* types, int count, TDimensionsSolidStorageItemList** holder);
typedef void (*QostraSetProperty)(const char* key, const char* value);
/* The text stays the host's and must not be null. The library copies it before it calls the host again. A clash run
 * against a 3D model whose "SolidElementId" is empty fails. */
typedef const char* (*QostraGetProperty)(const char* key);
/* These free what the host put into the holder, never the holder or an array that the library put there. */
typedef void (*QostraReleaseSolid)(TSolidStorageItem** holder);
typedef void (*QostraReleaseSolidList)(TSolidStorageItemList** holder);
typedef void (*QostraReleaseSolidArray)(TSolidStorageItemArray** holder);
typedef void (*QostraReleaseBoxList)(TDimensionsSolidStorageItemList** holder);

/* The collision context: seven callbacks. A true result cancels the run. No job calls the two QostraGetModelType
 * callbacks, since detect_collision takes the model types as arguments: they must not be null, but may return 0. */
typedef int (*QostraGetModelType)(void);
typedef void (*QostraGetModelPlacement)(TModelPlacement** holder);
/* `stage` is a QostraCollisionStage. From stage 5 on, while it is -1, `done` only grows. */
typedef bool (*QostraCollisionProgress)(int total, int done, int found, int stage);
/* The meshes show the intersection, in millimetres, with both models placed, to within 0.01 mm of its round faces.
 * `isWeak` says that beside them the pair had a common body thinner than the tolerance; such a body alone is never
 * reported, so between two IFC models `isWeak` is always false. A common part without volume, which solids that only
 * touch may leave, is no body at all. Between two IFC models a pair comes with one mesh, of one welded body: where
 * pieces of an element meet, their common bodies are fused, without faces between them. The meshes carry no
 * placement, so far from the origin they have a float's precision there: half a metre at 5,000 km. The pairs are
 * found in double, as near the origin. */
typedef bool (*QostraReportCollision)(const char* firstGlobalId, int firstType, const char* secondGlobalId,
                                      int secondType, TModelMesh* meshes, int meshCount, bool isWeak);
typedef void (*QostraReleaseModelPlacement)(TModelPlacement** holder);

/* ---- Jobs. A null text argument fails the job. What was sent before a failure stays sent. ---- */

/* clang-format off */

/* Sends every structure and element of an IFC file with its meshes and solids, then the file's attributes and, if the
 * site has any, its geographic data. The elements of a file without a spatial tree arrive directly below the project,
 * or with an empty parent if there is no project either; a file without any object sends its attributes alone. It
 * fails when the file cannot be read: missing, not a regular file, or no IFC at all. */
void parse_ifc_file(
    const char* path,
    QostraAddNode add, QostraUpdateNode update, QostraRemoveNodes remove, QostraAddMesh addMesh,
    QostraSetAttribute setAttribute, QostraSetGeoData setGeoData,
    QostraStoreSolid storeSolid, QostraRemoveSolid removeSolid, QostraGetSolid getSolid,
    QostraGetSolidsByIds getSolidsByIds, QostraGetAllSolids getAllSolids, QostraGetSolidsByTypes getSolidsByTypes,
    QostraGetAllBoxes getAllBoxes, QostraGetBoxesByTypes getBoxesByTypes, QostraSetProperty setProperty,
    QostraGetProperty getProperty, QostraReleaseSolid releaseSolid, QostraReleaseSolidList releaseSolidList,
    QostraReleaseSolidArray releaseSolidArray, QostraReleaseBoxList releaseBoxList,
    const TessellationParameters* parameters, QostraProgress progress);

/* Sends what turns a host that holds the old file into one that holds the new: additions, updates and removals,
 * matched by GlobalId. With an empty oldPath it is parse_ifc_file. It fails, and sends nothing, when either file
 * cannot be read, or when the new file has no object or has lost the old one's spatial tree altogether. */
void parse_two_ifc_files_and_find_diff(
    const char* oldPath, const char* newPath,
    QostraAddNode add, QostraUpdateNode update, QostraRemoveNodes remove, QostraAddMesh addMesh,
    QostraSetAttribute setAttribute, QostraSetGeoData setGeoData,
    QostraStoreSolid storeSolid, QostraRemoveSolid removeSolid, QostraGetSolid getSolid,
    QostraGetSolidsByIds getSolidsByIds, QostraGetAllSolids getAllSolids, QostraGetSolidsByTypes getSolidsByTypes,
    QostraGetAllBoxes getAllBoxes, QostraGetBoxesByTypes getBoxesByTypes, QostraSetProperty setProperty,
    QostraGetProperty getProperty, QostraReleaseSolid releaseSolid, QostraReleaseSolidList releaseSolidList,
    QostraReleaseSolidArray releaseSolidArray, QostraReleaseBoxList releaseBoxList,
    const TessellationParameters* parameters, QostraProgress progress);

/* Sends a 3D model file, in millimetres, as one element with the given name and GlobalId. Each placed solid is stored
 * under a fresh GlobalId with the type QOSTRA_TYPE_NONE, and the element's under the property "SolidElementId". Of the
 * parameters only `deviation` is read. */
void parse_3d_model_file(
    const char* path, const char* name, const char* globalId,
    QostraAddNode add, QostraUpdateNode update, QostraRemoveNodes remove, QostraAddMesh addMesh,
    QostraSetAttribute setAttribute, QostraSetGeoData setGeoData,
    QostraStoreSolid storeSolid, QostraRemoveSolid removeSolid, QostraGetSolid getSolid,
    QostraGetSolidsByIds getSolidsByIds, QostraGetAllSolids getAllSolids, QostraGetSolidsByTypes getSolidsByTypes,
    QostraGetAllBoxes getAllBoxes, QostraGetBoxesByTypes getBoxesByTypes, QostraSetProperty setProperty,
    QostraGetProperty getProperty, QostraReleaseSolid releaseSolid, QostraReleaseSolidList releaseSolidList,
    QostraReleaseSolidArray releaseSolidArray, QostraReleaseBoxList releaseBoxList,
    const TessellationParameters* parameters, QostraProgress progress);

/* Writes a LAS, LAZ or E57 point cloud as an octree into the SQLite file at databasePath, in thousandths of the input's
 * unit: millimetres, as the input is taken as metres. A file there must be empty or a point cloud's, whose rows are
 * replaced in one transaction; any other fails the job and stays as it was. Where there is none, a file comes to the
 * path only when the job succeeds. In a sticky folder that others may write into, a link that neither the user nor
 * the folder's owner made fails the job: at the path, on the way to the database, or on the way that a link at the
 * path leads. `unused` is never read, so it may be anything, null too. */
void parse_laz_file(const char* inputPath, const char* databasePath, const char* unused, QostraProgress progress);

/* Reports the pairs of elements of two stored models whose solids intersect. The model types are QostraModelType
 * values. A model clashed with itself (one storage for both) reports each pair once, and no element with itself; a
 * pair whose elements both models hold comes with the smaller GlobalId first, unless it clashes only the other way
 * round. The run tells this by GlobalIds alone, never by the tables: two models that share GlobalIds, such as two
 * copies or versions of one file, are taken so too. `parameters` may be null, for a tolerance of 0 and every element
 * of both models. Returns 1 when the run completed, and 0 when it was cancelled or failed, or a callback is null.
 * Elements whose stored solids cannot be read are skipped, but a run that can read none of those it fetched from a
 * model fails. A run that fails writes its reason as its last check line (ZEQ_CHECK_STREAM), before the progress
 * report of stage 9. */
int detect_collision(
    int firstModelType, int secondModelType,
    QostraGetModelType getFirstModelType, QostraGetModelType getSecondModelType,
    QostraGetModelPlacement getFirstModelPlacement, QostraGetModelPlacement getSecondModelPlacement,
    QostraCollisionProgress progress, QostraReportCollision reportCollision,
    QostraReleaseModelPlacement releaseModelPlacement,
    QostraStoreSolid storeSolid1, QostraRemoveSolid removeSolid1, QostraGetSolid getSolid1,
    QostraGetSolidsByIds getSolidsByIds1, QostraGetAllSolids getAllSolids1, QostraGetSolidsByTypes getSolidsByTypes1,
    QostraGetAllBoxes getAllBoxes1, QostraGetBoxesByTypes getBoxesByTypes1, QostraSetProperty setProperty1,
    QostraGetProperty getProperty1, QostraReleaseSolid releaseSolid1, QostraReleaseSolidList releaseSolidList1,
    QostraReleaseSolidArray releaseSolidArray1, QostraReleaseBoxList releaseBoxList1,
    QostraStoreSolid storeSolid2, QostraRemoveSolid removeSolid2, QostraGetSolid getSolid2,
    QostraGetSolidsByIds getSolidsByIds2, QostraGetAllSolids getAllSolids2, QostraGetSolidsByTypes getSolidsByTypes2,
    QostraGetAllBoxes getAllBoxes2, QostraGetBoxesByTypes getBoxesByTypes2, QostraSetProperty setProperty2,
    QostraGetProperty getProperty2, QostraReleaseSolid releaseSolid2, QostraReleaseSolidList releaseSolidList2,
    QostraReleaseSolidArray releaseSolidArray2, QostraReleaseBoxList releaseBoxList2,
    const CollisionDetectorParameters* parameters);

/* ---- The layout of the records. A compiler that would lay one out differently stops here. ---- */

#define QOSTRA_SIZE(type, size) typedef char QostraSizeOf##type[sizeof(type) == (size) ? 1 : -1]
#define QOSTRA_AT(type, field, at) typedef char QostraOffsetIn##type##_##field[offsetof(type, field) == (at) ? 1 : -1]

QOSTRA_SIZE(TessellationParameters, 120); QOSTRA_AT(TessellationParameters, fittingMode, 8);
    QOSTRA_AT(TessellationParameters, toleranceKind, 16); QOSTRA_AT(TessellationParameters, tolerance, 24);
    QOSTRA_AT(TessellationParameters, meshTypes, 32); QOSTRA_AT(TessellationParameters, meshTypeCount, 40);
    QOSTRA_AT(TessellationParameters, dumpMesh, 44); QOSTRA_AT(TessellationParameters, dumpFolder, 48);
    QOSTRA_AT(TessellationParameters, simplifyBars, 56); QOSTRA_AT(TessellationParameters, maxBarDiameter, 64);
    QOSTRA_AT(TessellationParameters, barTypes, 72); QOSTRA_AT(TessellationParameters, barTypeCount, 80);
    QOSTRA_AT(TessellationParameters, windowStandardColor, 84);
    QOSTRA_AT(TessellationParameters, skipEmptyProperties, 85); QOSTRA_AT(TessellationParameters, deviation, 88);
    QOSTRA_AT(TessellationParameters, simplifyEdges, 96); QOSTRA_AT(TessellationParameters, edgeAngle, 104);
    QOSTRA_AT(TessellationParameters, checkSolids, 112); QOSTRA_AT(TessellationParameters, meshOnlyFaceSets, 113);
QOSTRA_SIZE(CollisionDetectorParameters, 40); QOSTRA_AT(CollisionDetectorParameters, firstTypes, 8);
    QOSTRA_AT(CollisionDetectorParameters, firstTypeCount, 16); QOSTRA_AT(CollisionDetectorParameters, secondTypes, 24);
    QOSTRA_AT(CollisionDetectorParameters, secondTypeCount, 32);
QOSTRA_SIZE(TModelMesh, 64); QOSTRA_AT(TModelMesh, vertexValueCount, 8); QOSTRA_AT(TModelMesh, normals, 16);
    QOSTRA_AT(TModelMesh, normalValueCount, 24); QOSTRA_AT(TModelMesh, triangles, 32);
    QOSTRA_AT(TModelMesh, triangleIndexCount, 40); QOSTRA_AT(TModelMesh, segments, 48);
    QOSTRA_AT(TModelMesh, segmentIndexCount, 56); QOSTRA_AT(TModelMesh, reserved, 60);
QOSTRA_SIZE(TMeshProperties, 16); QOSTRA_AT(TMeshProperties, placement, 8);
QOSTRA_SIZE(TElementPropertyValue, 24); QOSTRA_AT(TElementPropertyValue, textCount, 4);
    QOSTRA_AT(TElementPropertyValue, texts, 8); QOSTRA_AT(TElementPropertyValue, textLengths, 16);
QOSTRA_SIZE(TElementProperty, 24); QOSTRA_AT(TElementProperty, nameLength, 8); QOSTRA_AT(TElementProperty, unit, 12);
    QOSTRA_AT(TElementProperty, value, 16);
QOSTRA_SIZE(TElementPropertySet, 32); QOSTRA_AT(TElementPropertySet, nameLength, 8);
    QOSTRA_AT(TElementPropertySet, properties, 16); QOSTRA_AT(TElementPropertySet, propertyCount, 24);
    QOSTRA_AT(TElementPropertySet, type, 28);
QOSTRA_SIZE(TIfcGridAxis, 32); QOSTRA_AT(TIfcGridAxis, curveKind, 4); QOSTRA_AT(TIfcGridAxis, coordinates, 8);
    QOSTRA_AT(TIfcGridAxis, coordinateCount, 16); QOSTRA_AT(TIfcGridAxis, tag, 24);
QOSTRA_SIZE(TIfcGrid, 24); QOSTRA_AT(TIfcGrid, axes, 8); QOSTRA_AT(TIfcGrid, axisCount, 16);
QOSTRA_SIZE(TIfcNode, 112); QOSTRA_AT(TIfcNode, parentGlobalId, 8); QOSTRA_AT(TIfcNode, className, 16);
    QOSTRA_AT(TIfcNode, name, 24); QOSTRA_AT(TIfcNode, nameLength, 32); QOSTRA_AT(TIfcNode, itemTypes, 40);
    QOSTRA_AT(TIfcNode, itemTypeCount, 48); QOSTRA_AT(TIfcNode, state, 52); QOSTRA_AT(TIfcNode, propertySets, 56);
    QOSTRA_AT(TIfcNode, propertySetCount, 64); QOSTRA_AT(TIfcNode, grid, 72); QOSTRA_AT(TIfcNode, meshCount, 80);
    QOSTRA_AT(TIfcNode, meshUuids, 88); QOSTRA_AT(TIfcNode, meshPropertyCounts, 96);
    QOSTRA_AT(TIfcNode, meshProperties, 104);
QOSTRA_SIZE(TGeoData, 104); QOSTRA_AT(TGeoData, hasLatitude, 8); QOSTRA_AT(TGeoData, longitude, 16);
    QOSTRA_AT(TGeoData, hasLongitude, 24); QOSTRA_AT(TGeoData, elevation, 32); QOSTRA_AT(TGeoData, hasElevation, 40);
    QOSTRA_AT(TGeoData, trueNorthX, 48); QOSTRA_AT(TGeoData, hasTrueNorthX, 56); QOSTRA_AT(TGeoData, trueNorthY, 64);
    QOSTRA_AT(TGeoData, hasTrueNorthY, 72); QOSTRA_AT(TGeoData, locationX, 80); QOSTRA_AT(TGeoData, locationY, 88);
    QOSTRA_AT(TGeoData, locationZ, 96);
QOSTRA_SIZE(TSolidStorageItem, 64); QOSTRA_AT(TSolidStorageItem, type, 8); QOSTRA_AT(TSolidStorageItem, buffers, 16);
    QOSTRA_AT(TSolidStorageItem, bufferSizes, 24); QOSTRA_AT(TSolidStorageItem, bufferCount, 32);
    QOSTRA_AT(TSolidStorageItem, box, 40); QOSTRA_AT(TSolidStorageItem, placements, 48);
    QOSTRA_AT(TSolidStorageItem, placementCount, 56);
QOSTRA_SIZE(TSolidStorageItemList, 24); QOSTRA_AT(TSolidStorageItemList, items, 8);
    QOSTRA_AT(TSolidStorageItemList, count, 16);
QOSTRA_SIZE(TSolidStorageItemArray, 16); QOSTRA_AT(TSolidStorageItemArray, count, 8);
QOSTRA_SIZE(TDimensionsSolidStorageItem, 16); QOSTRA_AT(TDimensionsSolidStorageItem, box, 8);
QOSTRA_SIZE(TDimensionsSolidStorageItemList, 16); QOSTRA_AT(TDimensionsSolidStorageItemList, count, 8);
QOSTRA_SIZE(TModelPlacement, 8);

#undef QOSTRA_SIZE
#undef QOSTRA_AT

/* clang-format on */

#ifdef __cplusplus
}
#endif

#endif
