/*
 * Runs a whole conversion: the input path sets the options, chunking fills the work directory, and
 * indexing turns the chunks into the octree in the database. Convert throws on failure, and
 * ParseLazFile turns that into one progress report. The storage and the work directory are members
 * that CleanUp releases after each run.
 */
#include "PointCloud/PointCloudParserImpl.h"

#include <filesystem>
#include <new>

#include "PointCloud/Chunker.h"
#include "PointCloud/ChunkerE57.h"
#include "PointCloud/Files.h"
#include "PointCloud/Indexing.h"
#include "PointCloud/PoissonSampler.h"
#include "PointCloud/RandomSampler.h"
#include "base/ScopeExit.h"

namespace PointCloud {
namespace {

constexpr float kMillimetresPerMetre = 1000;
constexpr int32_t kNodeLimit = 20'000;

// Only the last extension counts, and its case matters: "a.las.e57" is E57, while "a.LAS" throws.
std::string_view FormatOf(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension();
  if (extension == ".e57") return kE57Format;
  if (extension == ".las" || extension == ".laz") return kLasFormat;
  throw std::invalid_argument("Cannot read \"" + path + "\": its name does not end in .las, .laz or .e57");
}

Options OptionsFor(const std::string& inputPath) {
  return {.sources = {inputPath},
          .method = "poisson",
          .format = std::string(FormatOf(inputPath)),
          .flags = {"clear-origin", "unit-scale"},
          .unitScale = kMillimetresPerMetre,
          .nodeLimit = kNodeLimit};
}

// It is called from catch handlers, so nothing may escape it. The text may belong to the exception
// being handled, so the callback must copy what it wants to keep.
void ReportFailure(QostraProgress progress, const char* text) noexcept {
  try {
    if (progress) progress(QOSTRA_STAGE_FAILED, 0, text);
  } catch (...) {
    // The one channel to tell of a failure is what failed.
  }
}

// Any name but "random" gives the Poisson sampler.
std::unique_ptr<Sampler::Sampler> MakeSampler(const std::string& method) {
  if (method == "random") return std::make_unique<Sampler::RandomSampler>();
  return std::make_unique<Sampler::PoissonSampler>();
}

}  // namespace

PointCloudParserImpl::PointCloudParserImpl() : m_storage(std::make_shared<Qostra::PointCloudStorage>()) {}

PointCloudParserImpl::~PointCloudParserImpl() { CleanUp(); }

void PointCloudParserImpl::ParseLazFile(const std::string& inputPath, const std::string& databasePath,
                                        const std::string&, QostraProgress progress) {
  try {
    // Being inside the try block, it runs before a handler does, so the database is closed and the
    // work directory released by the time a failure is reported.
    const base::ScopeExit cleanUp([&] { CleanUp(); });
    Convert(inputPath, databasePath, progress);
  } catch (const std::bad_alloc&) {
    ReportFailure(progress, "Out of memory");
  } catch (const std::exception& error) {
    ReportFailure(progress, error.what());
  } catch (...) {
    ReportFailure(progress, "Fatal error");
  }
}

void PointCloudParserImpl::Convert(const std::string& inputPath, const std::string& databasePath,
                                   QostraProgress progress) {
  Options options = OptionsFor(inputPath);
  // SQLite would take the empty name for a database that is gone when it is closed.
  if (databasePath.empty()) throw std::invalid_argument("The path of the database is empty");
  // A database that is not to be written is refused before the input is read.
  m_storage->Require(m_storage->CreateDatabase(databasePath));
  m_workDirectory = std::make_unique<WorkDirectory>();
  // Points into m_workDirectory, so the options must not be used after CleanUp.
  options.workDir = &m_workDirectory->Files();
  const std::unique_ptr<Sampler::Sampler> sampler = MakeSampler(options.method);
  sampler->isLas = options.format == kLasFormat;

  State state;
  Attributes attributes;
  // Stays empty for LAS input.
  std::vector<E57RangeData> ranges;
  if (sampler->isLas) {
    Chunker::doChunking(options, state, attributes, progress);
  } else {
    Chunker::doChunkingE57(options, state, attributes, ranges, progress);
  }
  Indexer::doIndexing(options, state, m_storage, *sampler, ranges, progress);
}

// Runs again in the destructor, where closing null handles and resetting an empty pointer do
// nothing. Closing before the commit is what discards the rows of a failed run.
void PointCloudParserImpl::CleanUp() {
  m_storage->CloseDatabase();
  m_workDirectory.reset();
}

}  // namespace PointCloud
