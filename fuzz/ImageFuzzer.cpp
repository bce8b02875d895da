// Length and checksum are made right, so that mutations reach the reader.

#include "io/Crc32c.h"
#include "io/LittleEndian.h"
#include "q7g/image/Format.h"
#include "q7g/image/Image.h"
#include "q7g/model/Model.h"

// Hands the input to the model reader with a matching header, and puts a model that could be read
// through the box computation and the writer as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7g::image;
  std::vector<uint8_t> bytes(data, data + size);
  if (size > kHeaderSize) {
    io::Store<uint64_t>(&bytes[kLengthOffset], size);
    // Covers only the bytes after the header.
    io::Store(&bytes[kChecksumOffset], io::Crc32c(std::span(bytes).subspan(kHeaderSize)));
  }
  MbModel model;
  if (ReadModelItems({reinterpret_cast<const char*>(bytes.data()), size}, model)) {
    MbCube box;
    model.AddYourGabaritTo(box);
    WriteModelItems(model);
  }
  return 0;
}
