#include <dlfcn.h>
#include <gtest/gtest.h>

#include <thread>

#include "support/TestHost.h"

namespace {

template <class Function>
Function* Find(void* library, const char* name) {
  return reinterpret_cast<Function*>(dlsym(library, name));
}

// This program is not linked to the library.
TEST(Library, CanBeUnloadedAndLoadedAgain) {
  for (int round = 0; round < 3; ++round) {
    // The thread outlives the library, so nothing of the library may be left to run at its end.
    std::thread([] {
      void* library = dlopen(QOSTRA_LIBRARY, RTLD_NOW);
      ASSERT_NE(library, nullptr) << dlerror();
      test_host::TestHost host;
      host.Run(Find<decltype(parse_ifc_file)>(library, "parse_ifc_file"), QOSTRA_EXAMPLES "/house.ifc");
      EXPECT_FALSE(host["Front door"].meshes.empty());
      host.Run(Find<decltype(parse_3d_model_file)>(library, "parse_3d_model_file"),
               QOSTRA_TEST_DATA "/models/cylinder.step", "Part", "Part");
      EXPECT_FALSE(host["Part"].meshes.empty());
      EXPECT_EQ(dlclose(library), 0);
    }).join();
    EXPECT_EQ(dlopen(QOSTRA_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr);
  }
}

}  // namespace
