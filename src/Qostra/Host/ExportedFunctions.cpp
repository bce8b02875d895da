/*
 * Offers the library's jobs to a host as plain functions that take callbacks. The three model
 * parsers gather their callbacks into tables and share RunParseJob, which makes a parser, equips
 * it and runs the caller's lambda; clash detection goes through RunClashJob in the same way, and
 * point clouds have a path of their own. The work runs inside SignalExceptionHandler::RunJob, so
 * that a fault or an exception becomes a failure report instead of reaching the host. What must be
 * given back even after a fault is made outside that call, because an abandoned job runs no
 * destructors.
 */
#include <optional>
#include <stdexcept>

#include "PointCloud/PointCloudParserImpl.h"
#include "Qostra/Clash/IfcCollisionDetector.h"
#include "Qostra/Host/CollisionDetectionContextRef.h"
#include "Qostra/Host/HostCall.h"
#include "Qostra/Host/IfcCollisionDetectorSafe.h"
#include "Qostra/Host/IfcParserSafe.h"
#include "Qostra/Host/IfcSolidStorageRef.h"
#include "Qostra/Host/IfcStorageRef.h"
#include "Qostra/Parser/IfcParser.h"
#include "Qostra/qostra.h"
#include "ifc/BulkMemory.h"
#include "q7g/values/ObjectPool.h"

namespace Qostra {
namespace {

// Copies the text, and refuses null, from which a std::string must not be made. An empty text
// passes. It has to be called inside a guarded job, where the exception turns into a report with
// this message; outside, it would escape into the host.
std::string RequiredText(const char* text) {
  if (!text) throw std::invalid_argument("A text argument is null");
  return text;
}

// The guard around it all covers what the parser's own cannot: reading the arguments, and making the parser.
void RunParseJob(const BimObjectStorage& storage, const IfcBimSolidStorage& solidStorage,
                 const TessellationParameters* parameters, QostraProgress progress,
                 const std::invocable<IfcParserInteface&, QostraProgress> auto& job) {
  // Made before the guarded call, so that it outlives the job that is handed its callback. RunJob
  // itself gets the host's own function for reporting a failure.
  const HostProgress hostProgress(progress);
  // Outside the guard, so that they end after a signal too.
  const MbObjectPool pool;
  // Declared after the pool and so ended before it.
  const ifc::BulkScope readerMemory;
  exceptions::SignalExceptionHandler().RunJob(progress, [&] {
    IfcParser unguarded;
    // The wrapper holds a pointer to the parser, so the parser is declared first and destroyed
    // last.
    IfcParserSafe parser(&unguarded);
    // A table that is not complete is left out and the job still runs, without that storage.
    // RunClashJob, in contrast, refuses to start.
    if (IsComplete(storage)) parser.SetStorage(new IfcStorageRef(storage));
    if (IsComplete(solidStorage)) parser.SetSolidStorage(new IfcSolidStorageRef(solidStorage));
    // Null parameters leave the parser with the settings it was made with.
    if (parameters) parser.SetTessellationParameters(*parameters);
    job(parser, hostProgress.Callback());
  });
}

// Gives true only when DetectCollision did. There are two ways to fail: the detector returns
// false, which is passed on without a further report from here, or the guarded job itself is cut
// short, which is reported to the host below.
bool RunClashJob(int firstModelType, int secondModelType, const BimCollisionDetectionContext& context,
                 const IfcBimSolidStorage& first, const IfcBimSolidStorage& second,
                 const CollisionDetectorParameters* parameters) {
  // Returns without any report: the progress function may be the very one that is lacking.
  if (!IsComplete(context) || !IsComplete(first) || !IsComplete(second)) return false;
  // Outside the guarded call, as in RunParseJob: this frame returns normally after a signal, so
  // the pool is still ended.
  const MbObjectPool pool;
  // Starts as false because a job that is abandoned or throws before the assignment leaves it
  // untouched.
  bool isCompleted = false;
  // What fails before the detector's own guard, in making the detector or the adapters, has its reason written too.
  const bool hasRun = exceptions::SignalExceptionHandler().RunJob(WriteClashFailure, [&] {
    IfcCollisionDetector unguarded(firstModelType, secondModelType);
    IfcCollisionDetectorSafe detector(&unguarded);
    if (parameters) detector.SetParams(*parameters);
    // The adapters are made inside the guarded job, so running out of memory here is caught as
    // well. They are shared pointers, so the detector can keep them for as long as it needs them.
    isCompleted = detector.DetectCollision(std::make_shared<CollisionDetectionContextRef>(context),
                                           std::make_shared<IfcSolidStorageRef>(first),
                                           std::make_shared<IfcSolidStorageRef>(second));
  });
  // Reached when the outer guard caught something. If making the detector throws, for example,
  // hasRun and isCompleted are both false: the host's progress function is told
  // QOSTRA_COLLISION_FAILED, and detect_collision returns 0.
  if (!hasRun) ReportClashFailure([&] { context.progress(kModelCount, 0, 0, QOSTRA_COLLISION_FAILED); });
  return isCompleted;
}

}  // namespace
}  // namespace Qostra

using namespace Qostra;

void parse_laz_file(const char* inputPath, const char* databasePath, const char*, QostraProgress progress) {
  const HostProgress hostProgress(progress);
  // It outlives the guarded call, to remove its work files and unlock the database after a signal too.
  std::optional<PointCloud::PointCloudParserImpl> parser;
  // The parser is made inside the guard, so that a failure in its constructor is reported too. The
  // optional then stays empty, and the reset below has nothing to do.
  exceptions::SignalExceptionHandler().RunJob(progress, [&] {
    parser.emplace().ParseLazFile(RequiredText(inputPath), RequiredText(databasePath), {}, hostProgress.Callback());
  });
  // Cleaning up gets a guard of its own, since it may fault after a job that was cut short. The
  // null callback keeps it silent: the host has had the outcome of the job by then.
  exceptions::SignalExceptionHandler().RunJob(nullptr, [&] { parser.reset(); });
}

// Returns nothing: the host learns of a failure through progress alone, and with a null progress
// not at all.
void parse_ifc_file(const char* path, QostraAddNode add, QostraUpdateNode update, QostraRemoveNodes remove,
                    QostraAddMesh addMesh, QostraSetAttribute setAttribute, QostraSetGeoData setGeoData,
                    QostraStoreSolid storeSolid, QostraRemoveSolid removeSolid, QostraGetSolid getSolid,
                    QostraGetSolidsByIds getSolidsByIds, QostraGetAllSolids getAllSolids,
                    QostraGetSolidsByTypes getSolidsByTypes, QostraGetAllBoxes getAllBoxes,
                    QostraGetBoxesByTypes getBoxesByTypes, QostraSetProperty setProperty, QostraGetProperty getProperty,
                    QostraReleaseSolid releaseSolid, QostraReleaseSolidList releaseSolidList,
                    QostraReleaseSolidArray releaseSolidArray, QostraReleaseBoxList releaseBoxList,
                    const TessellationParameters* parameters, QostraProgress progress) {
  // The braces fill the two tables by position, so their order must follow the members of
  // BimObjectStorage and IfcBimSolidStorage. The tables are temporaries that live until
  // RunParseJob returns, which is long enough for the lambdas that refer to them.
  RunParseJob(
      {add, update, remove, addMesh, setAttribute, setGeoData},
      {storeSolid, removeSolid, getSolid, getSolidsByIds, getAllSolids, getSolidsByTypes, getAllBoxes, getBoxesByTypes,
       setProperty, getProperty, releaseSolid, releaseSolidList, releaseSolidArray, releaseBoxList},
      parameters, progress, [&](IfcParserInteface& parser, QostraProgress jobProgress) {
        // The path is read here, within the guard, so a null path ends as a failure report. The
        // job uses jobProgress, the callback of the HostProgress, and not the raw progress
        // argument.
        parser.ParseIfcFile(RequiredText(path), jobProgress);
      });
}

void parse_two_ifc_files_and_find_diff(
    const char* oldPath, const char* newPath, QostraAddNode add, QostraUpdateNode update, QostraRemoveNodes remove,
    QostraAddMesh addMesh, QostraSetAttribute setAttribute, QostraSetGeoData setGeoData, QostraStoreSolid storeSolid,
    QostraRemoveSolid removeSolid, QostraGetSolid getSolid, QostraGetSolidsByIds getSolidsByIds,
    QostraGetAllSolids getAllSolids, QostraGetSolidsByTypes getSolidsByTypes, QostraGetAllBoxes getAllBoxes,
    QostraGetBoxesByTypes getBoxesByTypes, QostraSetProperty setProperty, QostraGetProperty getProperty,
    QostraReleaseSolid releaseSolid, QostraReleaseSolidList releaseSolidList, QostraReleaseSolidArray releaseSolidArray,
    QostraReleaseBoxList releaseBoxList, const TessellationParameters* parameters, QostraProgress progress) {
  RunParseJob(
      {add, update, remove, addMesh, setAttribute, setGeoData},
      {storeSolid, removeSolid, getSolid, getSolidsByIds, getAllSolids, getSolidsByTypes, getAllBoxes, getBoxesByTypes,
       setProperty, getProperty, releaseSolid, releaseSolidList, releaseSolidArray, releaseBoxList},
      parameters, progress, [&](IfcParserInteface& parser, QostraProgress jobProgress) {
        // Both are std::string parameters in the same call, so exchanging them would compile and
        // turn the comparison round: the old file comes first.
        parser.ParseTwoIfcFilesAndFindDiff(RequiredText(oldPath), RequiredText(newPath), jobProgress);
      });
}

void parse_3d_model_file(const char* path, const char* name, const char* globalId, QostraAddNode add,
                         QostraUpdateNode update, QostraRemoveNodes remove, QostraAddMesh addMesh,
                         QostraSetAttribute setAttribute, QostraSetGeoData setGeoData, QostraStoreSolid storeSolid,
                         QostraRemoveSolid removeSolid, QostraGetSolid getSolid, QostraGetSolidsByIds getSolidsByIds,
                         QostraGetAllSolids getAllSolids, QostraGetSolidsByTypes getSolidsByTypes,
                         QostraGetAllBoxes getAllBoxes, QostraGetBoxesByTypes getBoxesByTypes,
                         QostraSetProperty setProperty, QostraGetProperty getProperty, QostraReleaseSolid releaseSolid,
                         QostraReleaseSolidList releaseSolidList, QostraReleaseSolidArray releaseSolidArray,
                         QostraReleaseBoxList releaseBoxList, const TessellationParameters* parameters,
                         QostraProgress progress) {
  RunParseJob(
      {add, update, remove, addMesh, setAttribute, setGeoData},
      {storeSolid, removeSolid, getSolid, getSolidsByIds, getAllSolids, getSolidsByTypes, getAllBoxes, getBoxesByTypes,
       setProperty, getProperty, releaseSolid, releaseSolidList, releaseSolidArray, releaseBoxList},
      parameters, progress, [&](IfcParserInteface& parser, QostraProgress jobProgress) {
        // All three texts are required. A null name or globalId fails the job just as a null path
        // does, while an empty one is passed on.
        parser.Parse3DModelFile(RequiredText(path), RequiredText(name), RequiredText(globalId), jobProgress);
      });
}

// Gives 1 when the detection completed and 0 otherwise. A 0 can come without any progress report,
// when one of the three tables is incomplete.
int detect_collision(int firstModelType, int secondModelType, QostraGetModelType getFirstModelType,
                     QostraGetModelType getSecondModelType, QostraGetModelPlacement getFirstModelPlacement,
                     QostraGetModelPlacement getSecondModelPlacement, QostraCollisionProgress progress,
                     QostraReportCollision reportCollision, QostraReleaseModelPlacement releaseModelPlacement,
                     QostraStoreSolid storeSolid1, QostraRemoveSolid removeSolid1, QostraGetSolid getSolid1,
                     QostraGetSolidsByIds getSolidsByIds1, QostraGetAllSolids getAllSolids1,
                     QostraGetSolidsByTypes getSolidsByTypes1, QostraGetAllBoxes getAllBoxes1,
                     QostraGetBoxesByTypes getBoxesByTypes1, QostraSetProperty setProperty1,
                     QostraGetProperty getProperty1, QostraReleaseSolid releaseSolid1,
                     QostraReleaseSolidList releaseSolidList1, QostraReleaseSolidArray releaseSolidArray1,
                     QostraReleaseBoxList releaseBoxList1, QostraStoreSolid storeSolid2, QostraRemoveSolid removeSolid2,
                     QostraGetSolid getSolid2, QostraGetSolidsByIds getSolidsByIds2, QostraGetAllSolids getAllSolids2,
                     QostraGetSolidsByTypes getSolidsByTypes2, QostraGetAllBoxes getAllBoxes2,
                     QostraGetBoxesByTypes getBoxesByTypes2, QostraSetProperty setProperty2,
                     QostraGetProperty getProperty2, QostraReleaseSolid releaseSolid2,
                     QostraReleaseSolidList releaseSolidList2, QostraReleaseSolidArray releaseSolidArray2,
                     QostraReleaseBoxList releaseBoxList2, const CollisionDetectorParameters* parameters) {
  // The first solid table belongs to the first model and the second to the second. Their callbacks
  // have the same types, as do the paired getters in the context table, so a mix-up such as
  // getSolid2 in the place of getSolid1 would compile and read from the wrong model.
  return RunClashJob(firstModelType, secondModelType,
                     {getFirstModelType, getSecondModelType, getFirstModelPlacement, getSecondModelPlacement, progress,
                      reportCollision, releaseModelPlacement},
                     {storeSolid1, removeSolid1, getSolid1, getSolidsByIds1, getAllSolids1, getSolidsByTypes1,
                      getAllBoxes1, getBoxesByTypes1, setProperty1, getProperty1, releaseSolid1, releaseSolidList1,
                      releaseSolidArray1, releaseBoxList1},
                     {storeSolid2, removeSolid2, getSolid2, getSolidsByIds2, getAllSolids2, getSolidsByTypes2,
                      getAllBoxes2, getBoxesByTypes2, setProperty2, getProperty2, releaseSolid2, releaseSolidList2,
                      releaseSolidArray2, releaseBoxList2},
                     parameters);
}
