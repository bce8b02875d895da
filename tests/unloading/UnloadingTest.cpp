/*
 * Loads the shared library at run time, runs jobs through functions looked up by name, and checks
 * that unloading leaves neither the library nor much of its address space behind. Each load, job
 * and unload happens on a fresh thread that ends afterwards, and only then is the library looked
 * for again. One test repeats this with small models and expects meshes each time. The other
 * generates a large faceted model and compares the mapped size of the process before and after
 * further rounds.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <tuple>

#include "support/ScratchFolder.h"
#include "support/TestHost.h"

namespace {

// The type comes from the header's declaration through decltype, which creates no link to the
// symbol. Nothing ties the type to the name, so the two must be kept in step at each call.
template <class Function>
Function* Find(void* library, const char* name) {
  return reinterpret_cast<Function*>(dlsym(library, name));
}

// Loads the library on a thread that outlives it, runs the job there and unloads it again.
template <class Job>
void WhileLoaded(const Job& job) {
  std::thread([&] {
    void* library = dlopen(QOSTRA_LIBRARY, RTLD_NOW);
    // A failed assertion returns from the lambda only, so the thread is still joined and the check
    // after it still runs.
    ASSERT_NE(library, nullptr) << dlerror();
    job(library);
    EXPECT_EQ(dlclose(library), 0);
  }).join();
  // With RTLD_NOLOAD, dlopen gives a handle only if the library is still in the process. A dlclose
  // that returns 0 does not prove that it is gone, so this is asked separately, after the thread
  // and its exit handlers have finished.
  EXPECT_EQ(dlopen(QOSTRA_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// The addresses that the process has mapped, in bytes.
size_t MappedBytes() {
  // VmSize counts reserved addresses even if they were never touched. The file gives it in kB, so
  // 2048 becomes 2097152. Without such an entry the result is 0.
  std::ifstream status("/proc/self/status");
  for (std::string word; status >> word;) {
    if (word == "VmSize:") {
      size_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes << 10;
    }
  }
  return 0;
}

// A cube of `side` units whose every face is cut into `side` by `side` squares, as one faceted shell.
std::string FinelyFacetedCube(int side) {
  std::string lines =
      "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#2=IFCUNITASSIGNMENT((#1));\n#3=IFCCARTESIANPOINT((0.,0.,0.));\n"
      "#4=IFCAXIS2PLACEMENT3D(#3,$,$);\n#5=IFCLOCALPLACEMENT($,#4);\n"
      "#6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-5,#4,$);\n"
      "#7=IFCPROJECT('0Project$$$$$$$$$$$$$$',$,'Project',$,$,$,$,(#6),#2);\n"
      "#8=IFCBUILDINGSTOREY('0Storey$$$$$$$$$$$$$$$',$,'Storey',$,$,#5,$,$,.ELEMENT.,0.);\n"
      "#9=IFCRELAGGREGATES('0Aggregates$$$$$$$$$$$',$,$,$,#7,(#8));\n";
  // Starts above the fixed entities #1 to #9, so the generated numbers cannot collide with them.
  int nextId = 100;
  // Appends one entity and returns its reference. In nested calls the inner one finishes first, so
  // an entity is written before the one that refers to it.
  const auto add = [&](const std::string& entity) {
    std::string reference = "#" + std::to_string(nextId++);
    lines += reference + "=" + entity + ";\n";
    return reference;
  };
  std::map<std::tuple<int, int, int>, std::string> points;
  const auto point = [&](int x, int y, int z) {
    // Looking up a new corner creates an empty string, which marks it as not yet written.
    // Neighbouring squares thus share one point entity: a side of 1 gives 8 points, not 24.
    std::string& reference = points[{x, y, z}];
    if (reference.empty()) {
      reference = add("IFCCARTESIANPOINT((" + std::to_string(x * 100) + ".," + std::to_string(y * 100) + ".," +
                      std::to_string(z * 100) + ".))");
    }
    return reference;
  };
  std::string faces;
  const auto square = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    const std::string loop = add("IFCPOLYLOOP((" + a + "," + b + "," + c + "," + d + "))");
    faces += (faces.empty() ? "" : ",") + add("IFCFACE((" + add("IFCFACEOUTERBOUND(" + loop + ",.T.)") + "))");
  };
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      // The corners run so that each square's normal points out of the cube, which is why opposite
      // sides go round in opposite directions. Six squares a step give 6 * side * side faces.
      square(point(i, j, 0), point(i, j + 1, 0), point(i + 1, j + 1, 0), point(i + 1, j, 0));
      square(point(i, j, side), point(i + 1, j, side), point(i + 1, j + 1, side), point(i, j + 1, side));
      square(point(i, 0, j), point(i + 1, 0, j), point(i + 1, 0, j + 1), point(i, 0, j + 1));
      square(point(i, side, j), point(i, side, j + 1), point(i + 1, side, j + 1), point(i + 1, side, j));
      square(point(0, i, j), point(0, i, j + 1), point(0, i + 1, j + 1), point(0, i + 1, j));
      square(point(side, i, j), point(side, i + 1, j), point(side, i + 1, j + 1), point(side, i, j + 1));
    }
  }
  const std::string brep = add("IFCFACETEDBREP(" + add("IFCCLOSEDSHELL((" + faces + "))") + ")");
  const std::string body = add("IFCSHAPEREPRESENTATION(#6,'Body','Brep',(" + brep + "))");
  const std::string block = add("IFCBUILDINGELEMENTPROXY('0Block$$$$$$$$$$$$$$$$',$,'Block',$,$,#5," +
                                add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + body + "))") + ",$,$)");
  add("IFCRELCONTAINEDINSPATIALSTRUCTURE('0Contained$$$$$$$$$$$$',$,$,$,(" + block + "),#8)");
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n" +
         lines + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// This program is not linked to the library.
TEST(Library, CanBeUnloadedAndLoadedAgain) {
  for (int round = 0; round < 3; ++round) {
    // The thread outlives the library, so nothing of the library may be left to run at its end.
    WhileLoaded([](void* library) {
      // The host lives inside the job, so it is destroyed before the library is closed.
      test_host::TestHost host;
      host.Run(Find<decltype(parse_ifc_file)>(library, "parse_ifc_file"), QOSTRA_EXAMPLES "/house.ifc");
      EXPECT_FALSE(host["Front door"].meshes.empty());
      host.Run(Find<decltype(parse_3d_model_file)>(library, "parse_3d_model_file"),
               QOSTRA_TEST_DATA "/models/cylinder.step", "Part", "Part");
      EXPECT_FALSE(host["Part"].meshes.empty());
    });
  }
}

TEST(Library, GivesBackTheAddressesItTookWhenUnloaded) {
  const ScratchFolder folder;
  // Its 2400 faces are more kernel objects than a job keeps off its own slabs.
  const std::string path = folder.Write("cube.ifc", FinelyFacetedCube(20));
  const auto parse = [&](void* library) {
    test_host::TestHost host;
    host.Run(Find<decltype(parse_ifc_file)>(library, "parse_ifc_file"), path.c_str());
    EXPECT_EQ(host["Block"].meshes.size(), 1u);
  };
  // A first round before measuring puts what the process keeps after its first use into the
  // baseline.
  WhileLoaded(parse);
  const size_t mappedBefore = MappedBytes();
  for (int round = 0; round < 3; ++round) WhileLoaded(parse);
  // The limit of 256 MiB covers three rounds together: a loss of 100 MiB a round adds up to 300
  // and fails, while 50 a round gives 150 and passes.
  EXPECT_LT(MappedBytes(), mappedBefore + (size_t{256} << 20));
}

}  // namespace
