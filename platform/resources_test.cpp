/*
 * Checks the resource lookup at two levels: the four-step load against a fake that can fail at a
 * chosen step, and the table search against a small table built by hand. Both expect the type and
 * the id to match together.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/embedded_resources.h"
#include "platform/fake/fake_resources.h"

namespace merrow::platform {
namespace {

TEST(LoadResourceBytes, GivesTheBytesOrNothingWhenAnyStepFails) {
  FakeResources resources;
  int moduleTag = 0;
  ResourceModule module = &moduleTag;
  resources.Add(module, kWaveResourceType, 3001, {'R', 'I', 'F', 'F'});

  const std::span<const std::uint8_t> bytes =
      LoadResourceBytes(resources, module, {0, "wave"}, 3001);
  ASSERT_EQ(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 'R');
  // Each lookup changes one part of the key that was added: the id, the module, then the type.
  EXPECT_TRUE(LoadResourceBytes(resources, module, kWaveResourceType, 3002).empty());
  EXPECT_TRUE(LoadResourceBytes(resources, nullptr, kWaveResourceType, 3001).empty());
  EXPECT_TRUE(LoadResourceBytes(resources, module, kBitmapResourceType, 3001).empty());

  // The key is the one that was added, so an empty span comes from a failing step.
  for (const FakeResources::Step step : {FakeResources::Step::kFind, FakeResources::Step::kLoad,
                                         FakeResources::Step::kLock, FakeResources::Step::kSize}) {
    resources.FailAt(step);
    EXPECT_TRUE(LoadResourceBytes(resources, module, kWaveResourceType, 3001).empty());
  }
}

TEST(FindEmbeddedResource, MatchesTypeNumberOrNameAndId) {
  const std::uint8_t bitmap[] = {40};
  const std::uint8_t wave[] = {'R'};
  const EmbeddedResource entries[] = {
      {2, 4096, nullptr, bitmap, 1},
      {0, 4096, "WAVE", wave, 1},
  };
  const EmbeddedResourceTable table{2, entries};
  EXPECT_EQ(FindEmbeddedResource(table, 2, nullptr, 4096), &entries[0]);
  EXPECT_EQ(FindEmbeddedResource(table, 0, "Wave", 4096), &entries[1]);
  EXPECT_EQ(FindEmbeddedResource(table, 10, nullptr, 4096), nullptr);
  EXPECT_EQ(FindEmbeddedResource(table, 2, nullptr, 4097), nullptr);
  // The id exists under type number 0, so only the name keeps this from matching.
  EXPECT_EQ(FindEmbeddedResource(table, 0, "BITMAP", 4096), nullptr);
  EXPECT_EQ(FindEmbeddedResource(EmbeddedResourceTable{}, 2, nullptr, 4096), nullptr);
}

}  // namespace
}  // namespace merrow::platform
