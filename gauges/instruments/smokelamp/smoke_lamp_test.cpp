/*
 * Checks the smoke lamp's records, its behaviour over a run of the gauge and the bitmaps built
 * into the module. The run feeds smoke values through a RecordingServices and reads the lit lamp's
 * flags after each update. The bitmap test needs the source files on disk, under
 * MERROW_RESOURCES_DIR, and compares them with the embedded table.
 */
#include "gauges/instruments/smokelamp/smoke_lamp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gauges/framework/recording_services.h"
#include "platform/embedded_resources.h"

// C linkage keeps the symbol's name free of C++ mangling, so the declaration stands outside the
// namespaces.
extern "C" const merrow::platform::EmbeddedResourceTable merrow_embedded_resources;

namespace merrow::smokelamp {
namespace {

using gauge::Arg;
using gauge::ServiceCall;
using ::testing::ElementsAre;

TEST(SmokeLamp, ExportsOneGaugeWithTheLampTree) {
  const gauge::GaugeLinkage& linkage = gauge::Linkage;
  EXPECT_EQ(linkage.moduleId, 0x13u);
  EXPECT_NE(linkage.moduleInit, nullptr);
  EXPECT_NE(linkage.moduleDeinit, nullptr);
  ASSERT_EQ(linkage.gauges[0], &smokeLampHeader);
  EXPECT_EQ(linkage.gauges[1], nullptr);

  const gauge::GaugeHeader& header = smokeLampHeader;
  EXPECT_EQ(header.version, 0x262u);
  EXPECT_STREQ(header.name, "KWO Aerobatics smoke indicator");
  EXPECT_EQ(header.sizeXmm, 30u);
  ASSERT_EQ(header.elementList[0], &darkLamp.header);
  EXPECT_EQ(header.elementList[1], nullptr) << "{root, NULL}";

  const gauge::ElementHeader& root = darkLamp.header;
  EXPECT_EQ(root.kind, gauge::ElementKind::kStatic);
  EXPECT_EQ(root.resourceId, 4096);
  EXPECT_EQ(root.imageFlags, 0x4001u);
  EXPECT_EQ(root.failures, nullptr);
  ASSERT_EQ(root.nextElements[0], &litLamp.header);
  EXPECT_EQ(root.nextElements[1], nullptr);

  EXPECT_EQ(litLamp.header.kind, gauge::ElementKind::kIcon);
  EXPECT_EQ(litLamp.header.resourceId, 8192);
  EXPECT_EQ(litLamp.header.nextElements, nullptr);
  EXPECT_EQ(litLamp.iconCount, 1);
  // Without a variable or a callback nothing sets the icon's value, so it stays at 0.0 and frame 0
  // is the one shown.
  EXPECT_EQ(litLamp.sourceVar.id, gauge::kNoVariable);
  EXPECT_EQ(litLamp.callback, nullptr);
  EXPECT_EQ(litLamp.sourceVar.value.number, 0.0) << "frame 0 shows unless hidden";
  ASSERT_NE(litLamp.header.failures, nullptr);
  EXPECT_EQ(litLamp.header.failures[0].key, gauge::FailureKey::kElectrical);
  EXPECT_EQ(litLamp.header.failures[0].action, gauge::FailureAction::kDoNotDraw);
  EXPECT_EQ(litLamp.header.failures[1].key, gauge::FailureKey::kEnd);
}

TEST(SmokeLamp, RoutinesFollowTheHostContract) {
  gauge::RecordingServices services;
  double smoke = 0.0;
  // The lambda holds smoke by reference, so the assignment between the two updates reaches the
  // second lookup.
  services.onLookupVar = [&smoke](gauge::MODULE_VAR* var) { var->value.number = smoke; };
  const std::uintptr_t root = Arg(&darkLamp.header);
  const auto resources = reinterpret_cast<gauge::ResourceModule>(0x4000);

  // The flags are module state that outlives a test. The run below ends with smoke at 1.0, which
  // leaves them clear again, so repeating the test in one process still starts from 0x4003.
  EXPECT_EQ(litLamp.header.imageFlags, 0x4003u) << "starts clear";
  smokeLampHeader.query();
  smokeLampHeader.install(resources);
  smokeLampHeader.initialize();
  smokeLampHeader.update();
  // The hidden flag 0x40000000 is added and the other bits of 0x4003 are kept.
  EXPECT_EQ(litLamp.header.imageFlags, 0x40004003u);
  smoke = 1.0;
  smokeLampHeader.update();
  EXPECT_EQ(litLamp.header.imageFlags, 0x4003u);
  smokeLampHeader.generate(2);
  smokeLampHeader.draw();
  smokeLampHeader.kill();

  const ServiceCall update[] = {{"lookup_var", {Arg(&smokeVar), 0x0f}},
                                {"element_list_update", {root}}};
  // No mouse calls appear, because this gauge has no mouse list.
  EXPECT_THAT(services.Calls(),
              ElementsAre(ServiceCall{"element_list_query", {root}},
                          ServiceCall{"element_list_install", {root, Arg(resources)}},
                          ServiceCall{"element_list_initialize", {root}}, update[0], update[1],
                          update[0], update[1], ServiceCall{"element_list_generate", {root, 2}},
                          ServiceCall{"element_list_plot", {root}},
                          ServiceCall{"element_list_kill", {root}}));
}

// Reads in binary mode, so that no platform translates line ends inside the picture data. A file
// that cannot be opened gives an empty vector, which the caller's size check reports.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  return {text.begin(), text.end()};
}

// A bitmap resource, type 2, holds a .bmp file without its leading 14-byte file header, so the
// comparison starts at byte 14 of the file.
TEST(SmokeLamp, ModuleCarriesBothBitmapsWithoutTheirFileHeaders) {
  for (const std::uint16_t id : {std::uint16_t{4096}, std::uint16_t{8192}}) {
    const std::vector<std::uint8_t> file =
        ReadFile(std::string(MERROW_RESOURCES_DIR) + "/smokelamp/" + std::to_string(id) + ".bmp");
    // Guards the subtraction below, where an unsigned size under 14 would wrap to a huge number.
    ASSERT_GT(file.size(), 14u) << id;
    const platform::EmbeddedResource* entry =
        platform::FindEmbeddedResource(merrow_embedded_resources, 2, nullptr, id);
    ASSERT_NE(entry, nullptr) << id;
    // Equal sizes are required first, so that memcmp stays inside both buffers.
    ASSERT_EQ(entry->sizeBytes, file.size() - 14) << id;
    EXPECT_EQ(std::memcmp(entry->bytes, file.data() + 14, entry->sizeBytes), 0) << id;
  }
  // An id that is not there must give null, and so must id 4096 when asked for under another type:
  // type and id have to match together.
  EXPECT_EQ(platform::FindEmbeddedResource(merrow_embedded_resources, 2, nullptr, 4097), nullptr);
  EXPECT_EQ(platform::FindEmbeddedResource(merrow_embedded_resources, 0, "WAVE", 4096), nullptr);
}

}  // namespace
}  // namespace merrow::smokelamp
