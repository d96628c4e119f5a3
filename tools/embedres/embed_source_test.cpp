#include "tools/embedres/embed_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/little_endian.h"

namespace merrow::tools {
namespace {

// A bitmap file of sizeBytes whose size field says so.
std::vector<std::uint8_t> BitmapFile(std::size_t sizeBytes) {
  std::vector<std::uint8_t> file(sizeBytes, 0);
  file[0] = 'B';
  file[1] = 'M';
  formats::StoreU32(static_cast<std::uint32_t>(sizeBytes), &file[2]);
  file[14] = 40;  // the info header's size, the first byte of the resource
  return file;
}

TEST(EmbedSource, BitmapsLoseTheFileHeaderOtherTypesStayWhole) {
  const std::vector<ResourceInput> inputs = {
      {"BITMAP", 4096, BitmapFile(60), "4096.bmp"},
      {"wave", 3001, {'R', 'I', 'F', 'F'}, "3001.wav"},
  };
  std::string source;
  std::string error;
  ASSERT_TRUE(MakeEmbedSource(inputs, source, error)) << error;
  // 0x28 is the 40 stored at offset 14, so finding it first shows that exactly the 14 bytes of
  // file header were dropped.
  EXPECT_NE(source.find("kResource0[] = {\n    0x28, 0x00,"), std::string::npos) << source;
  EXPECT_NE(source.find("{2, 4096, nullptr, kResource0, sizeof kResource0}"), std::string::npos);
  EXPECT_NE(source.find("kResource1[] = {\n    0x52, 0x49, 0x46, 0x46,\n};"), std::string::npos);
  // A custom type gets number 0 and its name in capitals, though it was given as "wave"; the
  // bitmap above has number 2 and no name.
  EXPECT_NE(source.find("{0, 3001, \"WAVE\", kResource1, sizeof kResource1}"), std::string::npos);
  EXPECT_NE(source.find("merrow_embedded_resources{2, kEntries}"), std::string::npos);
  // 60 - 14 bytes, sixteen to a line.
  const std::size_t first = source.find("kResource0");
  const std::size_t last = source.find("};", first);
  std::size_t bytes = 0;
  // When no "0x" is left, find returns npos, which is larger than last and ends the loop too.
  for (std::size_t at = source.find("0x", first); at < last; at = source.find("0x", at + 1)) {
    ++bytes;
  }
  EXPECT_EQ(bytes, 46u);
}

TEST(EmbedSource, AnEmptyListGivesAnEmptyTable) {
  std::string source;
  std::string error;
  ASSERT_TRUE(MakeEmbedSource({}, source, error));
  EXPECT_NE(source.find("merrow_embedded_resources{0, nullptr}"), std::string::npos);
}

TEST(EmbedSource, RefusesWhatTheResourceCompilerWouldNotTake) {
  std::vector<std::uint8_t> badSize = BitmapFile(60);
  // The low byte of the size field now says 61 while the file still has 60 bytes.
  badSize[2] = 61;
  // In turn: a wrong signature, a wrong size field, the same type and id in different letter case,
  // a blank in a type name, and an empty file.
  const std::vector<std::vector<ResourceInput>> cases = {
      {{"BITMAP", 1, {'P', 'K', 0, 0}, "a.bmp"}},
      {{"BITMAP", 1, badSize, "a.bmp"}},
      {{"BITMAP", 1, BitmapFile(60), "a.bmp"}, {"bitmap", 1, BitmapFile(60), "b.bmp"}},
      {{"WA VE", 1, {1}, "a.wav"}},
      {{"WAVE", 1, {}, "a.wav"}},
  };
  for (const std::vector<ResourceInput>& inputs : cases) {
    std::string source;
    std::string error;
    EXPECT_FALSE(MakeEmbedSource(inputs, source, error)) << inputs[0].fileName;
    EXPECT_FALSE(error.empty());
  }
}

TEST(EmbedSource, ResourceIdsAreDecimalFromOneTo65535) {
  const struct {
    const char* text;
    bool ok;
    std::uint16_t id;
  } cases[] = {{"4096", true, 4096}, {"65535", true, 65535}, {"1", true, 1}, {"0", false, 0},
               {"65536", false, 0},  {"0x10", false, 0},     {"", false, 0}, {"12a", false, 0}};
  for (const auto& c : cases) {
    std::uint16_t id = 0;
    // The id is compared only after a success, so the test asks nothing of its value after a
    // refusal.
    EXPECT_EQ(ParseResourceId(c.text, id), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(id, c.id) << c.text;
    }
  }
}

}  // namespace
}  // namespace merrow::tools
