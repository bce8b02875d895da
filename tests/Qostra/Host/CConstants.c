/* The constants of the C headers as a C host spells them, for the test beside it to compare with what the library
 * sends. */
#include "Qostra/qostra.h"
#include "Qostra/qostra_types.h"

static const int walls[] = {QOSTRA_TYPE_IFCWALL};
static const int slabs[] = {QOSTRA_TYPE_IFCSLAB};

const CollisionDetectorParameters qostraWallsAgainstSlabs = {
    .firstTypes = walls, .firstTypeCount = 1, .secondTypes = slabs, .secondTypeCount = 1};
const int qostraExtrudedAreaSolid = QOSTRA_TYPE_IFCEXTRUDEDAREASOLID;
const int qostraPropertySet = QOSTRA_TYPE_IFCPROPERTYSET;
const short qostraMillimetre = QOSTRA_UNIT_METRE * 256 + QOSTRA_PREFIX_MILLI;
const short qostraDegree = QOSTRA_UNIT_DEGREE * 256 + QOSTRA_PREFIX_NONE;
