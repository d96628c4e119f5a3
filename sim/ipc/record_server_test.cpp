/*
 * Checks how a request's records are parsed, served and refused, both on a plain span and through
 * a mapped region. A small builder lays records out byte by byte and then cuts or pads them to a
 * mapping's size, so that a test can place a boundary exactly where it wants it. Each test serves
 * such a mapping against a fresh SimState and looks in three places: the reply, the mapping's
 * bytes and the writes the state hands over through TakeWrites. A refused request must leave the
 * last two, and the state itself, as they were.
 */
#include "sim/ipc/record_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "platform/ipc_server.h"

namespace merrow::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Four of these bytes read as kind 0xEEEEEEEE, which is neither a record nor the terminator, so
// padding cannot end a request by accident.
constexpr std::uint8_t kUnusedByte = 0xEE;  // fills the mapping behind the request

// Builds a request by appending records. Each call changes the object itself and returns it for
// chaining, so a shared beginning has to be copied before it is extended.
class Request {
 public:
  // Appends the lowest byte first: 0x0D0C becomes 0C 0D 00 00.
  Request& U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }
  // Takes 16 bytes of header plus the room for the answer, which starts out as unused bytes so
  // that a missing answer shows.
  Request& Read(std::uint32_t offset, std::uint32_t sizeBytes, std::uint32_t destination = 0x40A0) {
    U32(1).U32(offset).U32(sizeBytes).U32(destination);
    bytes_.insert(bytes_.end(), sizeBytes, kUnusedByte);
    return *this;
  }
  // Takes 12 bytes of header, without a destination, and then the data: two bytes of data make a
  // record of 14.
  Request& Write(std::uint32_t offset, const Bytes& data) {
    U32(2).U32(offset).U32(static_cast<std::uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  // A header whose size field promises more bytes than follow.
  Request& Header(std::uint32_t kind, std::uint32_t offset, std::uint32_t sizeBytes) {
    U32(kind).U32(offset).U32(sizeBytes);
    // A read's header has a fourth word, the destination; leaving it out would shift whatever
    // follows by 4 bytes.
    if (kind == 1) U32(0);
    return *this;
  }
  // The terminator stands where the next record's kind would be.
  Request& End() { return U32(0); }

  // The mapping: the request followed by unused bytes up to mappingBytes (or cut there).
  Bytes Mapping(std::size_t mappingBytes) const {
    // The smaller of the two sizes keeps the end iterator inside bytes_ when the mapping is longer
    // than the request.
    Bytes mapping(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(
                                                       std::min(mappingBytes, bytes_.size())));
    mapping.resize(mappingBytes, kUnusedByte);
    return mapping;
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  Bytes bytes_;
};

Bytes WholeState(const SimState& state) {
  return state.Read(0, kOffsetSpaceBytes);
}

// A mapping that must be refused, with a label that names it when a check fails.
struct MalformedCase {
  std::string what;
  Bytes mapping;
};

// Each mapping breaks one rule, often by a few bytes. A read of 32 needs 16 + 32 = 48 bytes and
// gets 40; a read header begun at 14 ends at 30 and is cut at 24. In 32 bits 0xFFFFFFF0 + 0x20
// wraps to 0x10, which would look like a valid end, so the range check must not wrap. An empty
// read at 0x10000 is refused too: even a range of no bytes has to start inside the offset space.
std::vector<MalformedCase> MalformedCases() {
  // Put in front of a bad record, it would leave a trace in the state if records were served
  // before the whole request was checked.
  const Request goodWrite = Request().Write(0x0D0C, {0x12, 0x00});  // 14 bytes
  return {
      {"empty mapping", Request().Mapping(0)},
      {"mapping shorter than the terminator", Request().End().Mapping(3)},
      {"read room past the mapping", Request().Read(0x3304, 32).End().Mapping(40)},
      {"write data past the mapping", Request().Header(2, 0x0100, 8).Mapping(16)},
      {"read header straddling the end", Request(goodWrite).Read(0x3304, 4).End().Mapping(24)},
      {"write header straddling the end", Request().Write(0x0100, {1}).U32(2).Mapping(21)},
      {"no terminator", goodWrite.Mapping(14)},
      {"terminator straddling the end", Request(goodWrite).End().Mapping(16)},
      {"read past 0x10000", Request().Read(0xFFFE, 4).End().Mapping(64)},
      {"write past 0x10000", Request().Write(0xFFFF, {1, 2}).End().Mapping(64)},
      {"empty read at 0x10000", Request().Read(0x10000, 0).End().Mapping(64)},
      {"offset+size overflows u32", Request().Read(0xFFFFFFF0, 0x20).End().Mapping(128)},
      {"offset+size overflows u32 to 0", Request().Write(0xFFFFFFFF, {7}).End().Mapping(64)},
      {"size near 2^32", Request().Header(1, 0x10, 0xFFFFFFF8).End().Mapping(64)},
      {"unknown kind 3", Request(goodWrite).Header(3, 0x0100, 0).End().Mapping(64)},
      {"kind 1 only in its low 16 bits", Request().Header(0x10001, 0x3304, 0).End().Mapping(64)},
      {"good write before a bad record", Request(goodWrite).Read(0xFFFF, 2).End().Mapping(64)},
  };
}

TEST(RecordServer, RefusesMalformedRequestsAndChangesNothing) {
  for (const MalformedCase& malformed : MalformedCases()) {
    SCOPED_TRACE(malformed.what);
    SimState state;
    const Bytes stateBefore = WholeState(state);
    // A copy, so that the case keeps the original bytes to compare with.
    Bytes mapping = malformed.mapping;

    EXPECT_EQ(ServeRequest(mapping, state), 0u);

    EXPECT_EQ(mapping, malformed.mapping);
    EXPECT_EQ(WholeState(state), stateBefore);
    EXPECT_TRUE(state.TakeWrites().empty());
  }
}

// The records start at bytes 0, 14, 32, 52 and 68, and the terminator at 88. Their sizes are 14,
// 18, 20, 16 and 20, which is where the sums below come from.
TEST(RecordServer, ServesAMixedBatchInOrder) {
  SimState state;
  const Request request = Request()
                              .Write(0x0D0C, {0x12, 0x00})
                              .Read(0x0D0C, 2)
                              .Read(0x3304, 4, 0xDEADBEEF)
                              .Write(0xFFFC, {1, 2, 3, 4})
                              .Read(0xFFFC, 4)
                              .End();
  Bytes mapping = request.Mapping(request.size() + 8);
  const std::uint8_t* room = mapping.data();

  ASSERT_EQ(ServeRequest(mapping, state), 1u);

  // The read sees the write in front of it in the same request, so order counts within a batch.
  EXPECT_EQ(Bytes(room + 14 + 16, room + 14 + 16 + 2), (Bytes{0x12, 0x00}));
  EXPECT_EQ(formats::LoadU32(room + 14 + 18 + 16), 0x19980005u);
  EXPECT_EQ(formats::LoadU32(room + 14 + 18 + 12), 0xDEADBEEFu)
      << "the destination is left as it was";
  EXPECT_EQ(Bytes(room + 14 + 18 + 20 + 16 + 16, room + 14 + 18 + 20 + 16 + 20),
            (Bytes{1, 2, 3, 4}));
  // This write ends exactly at 0x10000, the last range the offset space allows.
  EXPECT_EQ(state.Read(0xFFFC, 4), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(mapping[request.size()], kUnusedByte) << "nothing behind the terminator is touched";

  // Only writes are handed over, in the order of the request; the three reads add nothing.
  const auto writes = state.TakeWrites();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].offset, 0x0D0Cu);
  EXPECT_EQ(writes[0].bytes, (Bytes{0x12, 0x00}));
  EXPECT_EQ(writes[1].offset, 0xFFFCu);
}

TEST(RecordServer, AnEmptyReadTakesOnlyItsHeader) {
  SimState state;
  const Request request = Request().Read(0x3304, 0).Read(0x3308, 4).End();
  Bytes mapping = request.Mapping(request.size());

  ASSERT_EQ(ServeRequest(mapping, state), 1u);

  // The empty read is 16 bytes with no room, so the second header starts at 16 and its answer at
  // 32.
  EXPECT_EQ(formats::LoadU32(mapping.data() + 16 + 16), 0xFADE0001u);
}

TEST(RecordServer, CapsTheMappingAndTheRecordsOfOneRequest) {
  struct Case {
    std::string what;
    std::size_t mappingBytes;
    std::size_t records;
    std::uint32_t reply;
  };
  const std::vector<Case> cases = {
      {"a mapping of 1 MiB", 0x100000, 1, 1},
      {"a mapping past 1 MiB", 0x100001, 1, 0},
      {"0x10000 records", 0x100000, 0x10000, 1},
      {"one record more", 0x100000, 0x10001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimState state;
    Request request;
    // An empty write is the smallest record, 12 bytes. Even 0x10001 of them take 786,444 bytes and
    // fit into 1 MiB, so the last case can fail on the count of records alone.
    for (std::size_t i = 0; i < c.records; ++i) request.Write(0x0100, {});
    Bytes mapping = request.End().Mapping(c.mappingBytes);
    EXPECT_EQ(ServeRequest(mapping, state), c.reply);
    // Writes of no bytes are still handed over, one for each record.
    EXPECT_EQ(state.TakeWrites().size(), c.reply == 1 ? c.records : 0u);
  }
}

// Through a mapped region, a request that ends inside its first page and one whose records
// run far past it are served alike, and a malformed one is still refused whole.
TEST(RecordServer, ServesAMappedRequestWhereverItsRecordsEnd) {
  struct Case {
    std::string what;
    std::size_t filler;  // bytes of a write in front of the read
    std::size_t mappingBytes;
    bool wellFormed;
  };
  // A filler of 4096 - 14 - 8 = 4074 makes a write of 4086 bytes, so the read's header runs from
  // 4086 to 4102, across the end of the first copy. That copy is then found malformed, and the
  // request is served from a copy of the whole mapping.
  const std::vector<Case> cases = {
      {"within the first page", 8, 0x8000, true},
      {"the read straddling the first page's end", 4096 - 14 - 8, 0x8000, true},
      {"the read far past the first page", 20000, 0x8000, true},
      {"no terminator, the room past the first page", 8, 0x8000, false},
      {"a mapping smaller than a page", 8, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimState state;
    Request request = Request().Write(0x0100, Bytes(c.filler, 0x5A)).Read(0x3304, 4);
    Bytes mapping = c.wellFormed ? request.End().Mapping(c.mappingBytes)
                                 : Request(request).Mapping(c.mappingBytes);
    // Taken after End has run, so it includes the terminator in the well-formed cases and stops
    // right behind the read in the other.
    const auto requestEnd = static_cast<std::ptrdiff_t>(request.size());
    // The word behind the read becomes 0x01010101, an unknown kind, so the check of the whole
    // mapping fails as well.
    if (!c.wellFormed) std::fill(mapping.begin() + requestEnd, mapping.end(), 0x01);
    const Bytes before = mapping;
    platform::MemoryRegion region(mapping);

    ASSERT_EQ(ServeMappedRequest(region, state), c.wellFormed ? 1u : 0u);

    // The write's 12-byte header, its data and the read's 16-byte header come before the room: 36
    // with a filler of 8.
    const std::size_t room = 12 + c.filler + 16;
    if (c.wellFormed) {
      EXPECT_EQ(formats::LoadU32(mapping.data() + room), 0x19980005u);
      EXPECT_EQ(state.TakeWrites().size(), 1u);
      EXPECT_EQ(Bytes(mapping.begin() + requestEnd, mapping.end()),
                Bytes(before.begin() + requestEnd, before.end()))
          << "nothing behind the terminator is touched";
    } else {
      EXPECT_EQ(mapping, before);
      EXPECT_TRUE(state.TakeWrites().empty());
    }
  }
}

// The terminator alone is the shortest request that is accepted; it answers 1 with nothing read or
// written.
TEST(RecordServer, AnEmptyRequestIsServed) {
  SimState state;
  Bytes mapping = Request().End().Mapping(4);
  EXPECT_EQ(ServeRequest(mapping, state), 1u);
}

}  // namespace
}  // namespace merrow::sim
