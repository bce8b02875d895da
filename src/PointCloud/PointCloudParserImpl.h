#pragma once

#include <memory>
#include <string>

#include "Qostra/qostra.h"

namespace Qostra {
class PointCloudStorage;
}

namespace PointCloud {

class WorkDirectory;

// Converts a LAS, LAZ or E57 file into an octree in an SQLite file.
class PointCloudParserImpl {
 public:
  PointCloudParserImpl();
  ~PointCloudParserImpl();

  // A failure is reported to `progress`, which may be null, and leaves the rows of the database as they were.
  void ParseLazFile(const std::string& inputPath, const std::string& databasePath, const std::string& unused,
                    QostraProgress progress);

 private:
  void Convert(const std::string& inputPath, const std::string& databasePath, QostraProgress progress);
  void CleanUp();

  // Members, so that destruction also cleans up after a run that a signal has abandoned.
  std::shared_ptr<Qostra::PointCloudStorage> m_storage;
  std::unique_ptr<WorkDirectory> m_workDirectory;
};

}  // namespace PointCloud
