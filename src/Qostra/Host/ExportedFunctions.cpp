#include <optional>
#include <stdexcept>

#include "PointCloud/PointCloudParserImpl.h"
#include "Qostra/Host/IfcParserSafe.h"
#include "Qostra/Host/IfcSolidStorageRef.h"
#include "Qostra/Host/IfcStorageRef.h"
#include "Qostra/Parser/IfcParser.h"
#include "Qostra/qostra.h"

namespace Qostra {
namespace {

std::string RequiredText(const char* text) {
  if (!text) throw std::invalid_argument("A text argument is null");
  return text;
}

// The guard around it all covers what the parser's own cannot: reading the arguments, and making the parser.
void RunParseJob(const BimObjectStorage& storage, const IfcBimSolidStorage& solidStorage,
                 const TessellationParameters* parameters, QostraProgress progress,
                 const std::invocable<IfcParserInteface&> auto& job) {
  exceptions::SignalExceptionHandler().RunJob(progress, [&] {
    IfcParser unguarded;
    IfcParserSafe parser(&unguarded);
    if (IsComplete(storage)) parser.SetStorage(new IfcStorageRef(storage));
    if (IsComplete(solidStorage)) parser.SetSolidStorage(new IfcSolidStorageRef(solidStorage));
    if (parameters) parser.SetTessellationParameters(*parameters);
    job(parser);
  });
}

}  // namespace
}  // namespace Qostra

using namespace Qostra;

void parse_laz_file(const char* inputPath, const char* databasePath, const char* unused, QostraProgress progress) {
  // It outlives the guarded call, to remove its work files and unlock the database after a signal too.
  std::optional<PointCloud::PointCloudParserImpl> parser;
  exceptions::SignalExceptionHandler().RunJob(progress, [&] {
    parser.emplace().ParseLazFile(RequiredText(inputPath), RequiredText(databasePath), RequiredText(unused), progress);
  });
  exceptions::SignalExceptionHandler().RunJob(nullptr, [&] { parser.reset(); });
}

void parse_ifc_file(const char* path, QostraAddNode add, QostraUpdateNode update, QostraRemoveNodes remove,
                    QostraAddMesh addMesh, QostraSetAttribute setAttribute, QostraSetGeoData setGeoData,
                    QostraStoreSolid storeSolid, QostraRemoveSolid removeSolid, QostraGetSolid getSolid,
                    QostraGetSolidsByIds getSolidsByIds, QostraGetAllSolids getAllSolids,
                    QostraGetSolidsByTypes getSolidsByTypes, QostraGetAllBoxes getAllBoxes,
                    QostraGetBoxesByTypes getBoxesByTypes, QostraSetProperty setProperty, QostraGetProperty getProperty,
                    QostraReleaseSolid releaseSolid, QostraReleaseSolidList releaseSolidList,
                    QostraReleaseSolidArray releaseSolidArray, QostraReleaseBoxList releaseBoxList,
                    const TessellationParameters* parameters, QostraProgress progress) {
  RunParseJob(
      {add, update, remove, addMesh, setAttribute, setGeoData},
      {storeSolid, removeSolid, getSolid, getSolidsByIds, getAllSolids, getSolidsByTypes, getAllBoxes, getBoxesByTypes,
       setProperty, getProperty, releaseSolid, releaseSolidList, releaseSolidArray, releaseBoxList},
      parameters, progress, [&](IfcParserInteface& parser) { parser.ParseIfcFile(RequiredText(path), progress); });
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
      parameters, progress, [&](IfcParserInteface& parser) {
        parser.ParseTwoIfcFilesAndFindDiff(RequiredText(oldPath), RequiredText(newPath), progress);
      });
}
