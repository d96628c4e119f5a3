/*
 * Tests resource lookup against a table that this test program exports itself. The module handle
 * is found from the address of a function in the program, and the table is then searched through
 * that handle and through the null module. Both must give the same bytes and sizes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/embedded_resources.h"
#include "platform/resources.h"

// This program's own table, exported as a module's is (the test is linked with its symbols
// exported).
namespace {
const std::uint8_t kBitmap[] = {40, 0, 0, 0, 65};
const std::uint8_t kWave[] = {'R', 'I', 'F', 'F'};
// An entry is found by type number or type name together with its id: the bitmap has number 2 and
// no name, the wave has number 0 and a name.
const merrow::platform::EmbeddedResource kEntries[] = {
    {2, 4096, nullptr, kBitmap, sizeof kBitmap},
    {0, 3001, "WAVE", kWave, sizeof kWave},
};
}  // namespace

extern "C" {
// A const object at namespace scope has internal linkage by default; this extern declaration gives
// it external linkage, without which dlsym could not find it.
extern const merrow::platform::EmbeddedResourceTable merrow_embedded_resources;
const merrow::platform::EmbeddedResourceTable merrow_embedded_resources{2, kEntries};
}

namespace merrow::platform {
namespace {

void AFunctionOfThisProgram() {}

TEST(EmbeddedResources, FindsTheTableOfTheModuleThroughItsHandle) {
  const ResourceModule self =
      ModuleContaining(reinterpret_cast<const void*>(&AFunctionOfThisProgram));
  ASSERT_NE(self, nullptr);
  // A null module stands for the program itself, so both handles must lead to the same table.
  for (const ResourceModule module : {self, ResourceModule{nullptr}}) {
    Resources& resources = SystemResources();
    const FoundResource found = resources.Find(module, kBitmapResourceType, 4096);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(resources.SizeOf(module, found), sizeof kBitmap);
    const void* first = resources.Lock(resources.Load(module, found));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::memcmp(first, kBitmap, sizeof kBitmap), 0);

    // The lower-case name must match the entry stored as "WAVE".
    EXPECT_EQ(LoadResourceBytes(resources, module, {0, "wave"}, 3001).size(), sizeof kWave);
    EXPECT_EQ(resources.Find(module, kBitmapResourceType, 4097), nullptr);
    // The id 4096 exists, but under the bitmap type; type and id must both match.
    EXPECT_EQ(resources.Find(module, kWaveResourceType, 4096), nullptr);
  }
}

TEST(EmbeddedResources, AnAddressOutsideEveryModuleHasNoModule) {
  EXPECT_EQ(ModuleContaining(nullptr), nullptr);
}

}  // namespace
}  // namespace merrow::platform
