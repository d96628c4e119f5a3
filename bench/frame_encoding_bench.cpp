// What the cockpit page's pictures cost fsim to find and to encode, over fsim's panel with
// every gauge module of the build: the panel drawn, two drawings compared, and the rectangles
// that real changes leave (the compass card turning a degree a cycle, the ADF radio's drums
// rolling, the fuel computer's flow readout, the smoke lamp) encoded by each lossless
// candidate: the raw pixels the page gets, stb_image_write's PNG, libpng and libspng at their
// fastest deflate level, and lossless WebP at its fastest method. The last lines give each
// candidate's time and bytes per changed cycle and for the whole panel, and how many bytes
// whole modules would take instead of the changed rectangles.

#include <benchmark/benchmark.h>
#include <png.h>
#include <spng.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/built_gauges.h"
#include "bench/ratio_reporter.h"
#include "platform/cp1252_utf8.h"
#include "platform/module_loader.h"
#include "platform/resources.h"
#include "sim/cockpit/changed_regions.h"
#include "sim/cockpit/picture_history.h"
#include "sim/cockpit/region_frame.h"
#include "sim/model/state.h"
#include "sim/panel/panel_host.h"
#include "sim/render/png.h"
#include "sim/render/text_rasterizer.h"

namespace {

using merrow::sim::cockpit::Region;
using merrow::sim::render::Canvas;

// One cycle that changed the panel: the panel after it and the rectangles that changed.
struct ChangedCycle {
  Canvas canvas{0, 0};
  std::vector<Region> regions;
};

// Filled by CollectChangedCycles before a benchmark runs. It must not be empty then:
// BM_ChangedCycle takes a remainder by its size, and main's averages divide by it.
std::vector<ChangedCycle> cycles;
// This and host point at locals of main's inner block, so they hold only while the benchmarks run
// there; main sets both back to null before the block ends.
const Canvas* wholePanel = nullptr;
merrow::sim::panel::PanelHost* host = nullptr;
std::vector<merrow::sim::panel::PlacedModule> placed;

// Copies the rectangle row by row into a canvas of its own size, because the encoders are handed
// one unbroken run of pixels. The rectangle must lie inside the canvas. With a canvas 100 wide and
// a region at x 10, y 5, its row 2 starts at pixel (5 + 2) * 100 + 10 = 710.
Canvas Cut(const Canvas& canvas, const Region& region) {
  Canvas piece(region.width, region.height);
  for (int y = 0; y < region.height; ++y) {
    const auto* from =
        canvas.pixels().data() +
        static_cast<std::size_t>(region.y + y) * static_cast<std::size_t>(canvas.width()) +
        static_cast<std::size_t>(region.x);
    std::copy(from, from + region.width, piece.Row(y));
  }
  return piece;
}

const unsigned char* BytesOf(const Canvas& canvas) {
  return reinterpret_cast<const unsigned char*>(canvas.pixels().data());
}

std::size_t StbPng(const Canvas& piece) {
  return merrow::sim::render::EncodePng(piece).size();
}

// libpng calls this whenever it has output ready; the io pointer is the vector that LibPng passed
// to png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

std::size_t LibPng(const Canvas& piece) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this setjmp, which then returns nonzero, so a
  // failure in any later call also ends in the cleanup and the throw. The null tests come first
  // because png_jmpbuf needs a live struct.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng cannot encode the picture");
  }
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(piece.width()),
               static_cast<png_uint_32>(piece.height()), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < piece.height(); ++y) {
    // Rows lie back to back at 4 bytes a pixel: in a piece 10 wide, row 3 starts at byte 120.
    png_write_row(png, BytesOf(piece) + static_cast<std::size_t>(y) * 4 *
                                            static_cast<std::size_t>(piece.width()));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out.size();
}

std::size_t Spng(const Canvas& piece) {
  spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
  // Makes libspng collect the PNG in memory it allocates itself; without it spng_get_png_buffer
  // would have nothing to hand over.
  spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(context, SPNG_IMG_COMPRESSION_LEVEL, 1);
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(piece.width());
  header.height = static_cast<std::uint32_t>(piece.height());
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(context, &header);
  const std::size_t bytes = piece.pixels().size() * 4;
  // Finalizing in the same call writes the closing chunk, which has to be there before the buffer
  // can be fetched.
  int error = spng_encode_image(context, BytesOf(piece), bytes, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  std::size_t size = 0;
  void* out = error == 0 ? spng_get_png_buffer(context, &size, &error) : nullptr;
  spng_ctx_free(context);
  // The fetched buffer belongs to the caller, not to the context, so it is freed separately. After
  // an error it is null and free does nothing.
  std::free(out);
  if (error != 0) throw std::runtime_error(std::string("libspng: ") + spng_strerror(error));
  return size;
}

std::size_t LosslessWebp(const Canvas& piece) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
    throw std::runtime_error("libwebp's version does not match");
  }
  config.lossless = 1;
  config.method = 0;
  // For lossless encoding, quality sets the effort spent on compression rather than any loss, so 0
  // goes with method 0 for speed.
  config.quality = 0;
  // Keeps the colour values under fully transparent pixels, which the encoder may otherwise alter
  // to compress better; the candidates then all preserve the same data.
  config.exact = 1;
  // Lossless encoding works on ARGB; this makes the import below fill that plane instead of
  // converting to YUV.
  picture.use_argb = 1;
  picture.width = piece.width();
  picture.height = piece.height();
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool encoded = WebPPictureImportRGBA(&picture, BytesOf(piece), 4 * piece.width()) &&
                       WebPEncode(&config, &picture);
  // Read before the writer is cleared, since clearing resets the size. A failure is thrown only
  // after both objects have been released.
  const std::size_t size = writer.size;
  WebPPictureFree(&picture);
  WebPMemoryWriterClear(&writer);
  if (!encoded) throw std::runtime_error("libwebp cannot encode the picture");
  return size;
}

using PieceEncoder = std::size_t (*)(const Canvas&);

struct Candidate {
  const char* name;
  PieceEncoder encode;  // null: the raw update the page gets
};

const Candidate kCandidates[] = {
    {"raw RGBA", nullptr},
    {"stb_image_write PNG", StbPng},
    {"libpng PNG, level 1", LibPng},
    {"libspng PNG, level 1", Spng},
    {"lossless WebP, method 0", LosslessWebp},
};

// The raw candidate puts all rectangles of the cycle into one frame, while the others encode a
// separate picture per rectangle. Their sizes therefore include each picture's own headers, and
// their times include cutting the rectangles out.
std::size_t EncodeCycle(const Candidate& candidate, const ChangedCycle& cycle) {
  if (candidate.encode == nullptr) {
    return merrow::sim::cockpit::RegionFrameBytes({1, false, cycle.regions}, cycle.canvas).size();
  }
  std::size_t size = 0;
  for (const Region& region : cycle.regions) size += candidate.encode(Cut(cycle.canvas, region));
  return size;
}

// Goes round the kept cycles in order and reports the mean size per iteration. When the iterations
// are no multiple of the cycle count, the early cycles weigh more: with 3 cycles and 7 iterations,
// the first is encoded three times and the others twice.
void BM_ChangedCycle(benchmark::State& state, const Candidate* candidate) {
  std::size_t next = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes += EncodeCycle(*candidate, cycles[next]);
    next = (next + 1) % cycles.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_WholePanel(benchmark::State& state, const Candidate* candidate) {
  // Presents the panel as a cycle with a single rectangle covering it, so EncodeCycle treats it
  // like any other change. The canvas is copied here, outside the timed loop.
  const ChangedCycle whole{*wholePanel, {{0, 0, wholePanel->width(), wholePanel->height()}}};
  std::size_t bytes = 0;
  for (auto _ : state) bytes = EncodeCycle(*candidate, whole);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Render(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(host->Render());
}

// Each iteration draws as well as compares, so the cost of comparing alone is this time less that
// of BM_Render.
void BM_CompareStill(benchmark::State& state) {
  const Canvas before = host->Render();
  for (auto _ : state) {
    benchmark::DoNotOptimize(merrow::sim::cockpit::ChangedRegions(before, host->Render()));
  }
}

// The modules' rectangles that the cycle's changed rectangles touch, in raw bytes.
std::size_t WholeModuleBytes(const ChangedCycle& cycle) {
  // A touched module counts once at its full size, however many rectangles touch it: a 10 x 10
  // change (400 bytes) in a 200 x 100 module counts as 80000 bytes.
  std::size_t bytes = 0;
  for (const auto& module : placed) {
    const Region box{module.place.x, module.place.y, module.size.x, module.size.y};
    const bool touched = std::any_of(
        cycle.regions.begin(), cycle.regions.end(),
        [&box](const Region& region) { return merrow::sim::cockpit::Touching(region, box); });
    if (touched)
      bytes +=
          static_cast<std::size_t>(module.size.x) * static_cast<std::size_t>(module.size.y) * 4;
  }
  return bytes;
}

// Runs the changes a cycle at a time and keeps each cycle that changed a pixel.
void CollectChangedCycles(merrow::sim::panel::PanelHost& panel) {
  // main has already updated the panel once, so the first comparison is against a drawn panel and
  // not an empty one.
  Canvas last = panel.Render();
  const auto cycle = [&](const std::function<void()>& change) {
    change();
    panel.Update(1);
    const Canvas& drawn = panel.Render();
    std::vector<Region> regions = merrow::sim::cockpit::ChangedRegions(last, drawn);
    // Must follow the comparison, which needs the previous drawing. It is a copy, as is the canvas
    // kept in cycles, so later drawings leave both alone.
    last = drawn;
    if (!regions.empty()) cycles.push_back({drawn, std::move(regions)});
  };
  auto& variables = panel.variables();
  for (int degrees = 1; degrees <= 36; ++degrees) {
    cycle([&] { variables.SetNumber(0x6b, degrees); });
  }
  // Brings up the page with the flow readout. The click gets no cycle of its own, so what it
  // changes is part of the first step below, whose values run from 100 to 219.
  panel.Mouse("Tankwise", merrow::sim::panel::MouseAction::kClick, {65, 192});
  for (int step = 0; step < 18; ++step) {
    cycle([&] { variables.SetNumber(0x89, 100.0 + 7.0 * step); });
  }
  panel.Mouse("Zedra_adf", merrow::sim::panel::MouseAction::kClick, {38, 23});
  // Nothing is set here: only the update moves the panel on after the click. Cycles in which
  // nothing moves any more are dropped, so fewer than 36 may be kept.
  for (int step = 0; step < 36; ++step) cycle([] {});
  // The remainder gives 1, 0, 1, 0, so the variable flips at every step.
  for (int lamp = 1; lamp <= 4; ++lamp) cycle([&] { variables.SetNumber(0x0f, lamp % 2); });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Comes before any module is loaded, so that a module looking for the simulator already sees
  // this folder in the environment.
  const std::filesystem::path simDir =
      merrow::bench::UseOwnSimFolder("merrow-frame-encoding-bench-");
  const std::vector<std::filesystem::path> modules = merrow::bench::BuiltGaugeModules();

  merrow::bench::RatioReporter reporter;
  std::size_t rectangleBytes = 0;
  std::size_t moduleBytes = 0;
  {
    // The state and the fonts are declared before the panel that uses them, and so are destroyed
    // after it.
    merrow::sim::SimState simState;
    const auto fonts = merrow::sim::render::MakeSystemTextRasterizer();
    merrow::sim::panel::PanelHost panel(simState, merrow::platform::SystemResources(), *fonts,
                                        merrow::platform::SystemModuleLoader());
    for (const auto& module : modules) {
      panel.Load(merrow::platform::Utf8ToCp1252(module.string()), std::nullopt);
    }
    placed = panel.Placed();
    panel.Update(1);
    // A copy taken before the changes are played, so BM_WholePanel encodes the panel as it first
    // appeared.
    const Canvas whole = panel.Render();
    wholePanel = &whole;
    host = &panel;
    CollectChangedCycles(panel);
    if (cycles.empty()) {
      std::printf("changed cycles: none, nothing to encode\n");
      return 1;
    }
    for (const ChangedCycle& cycle : cycles) {
      for (const Region& region : cycle.regions) {
        rectangleBytes +=
            static_cast<std::size_t>(region.width) * static_cast<std::size_t>(region.height) * 4;
      }
      moduleBytes += WholeModuleBytes(cycle);
    }
    benchmark::RegisterBenchmark("BM_Render", BM_Render);
    benchmark::RegisterBenchmark("BM_CompareStill", BM_CompareStill);
    for (const Candidate& candidate : kCandidates) {
      benchmark::RegisterBenchmark((std::string("BM_ChangedCycle/") + candidate.name).c_str(),
                                   BM_ChangedCycle, &candidate);
      benchmark::RegisterBenchmark((std::string("BM_WholePanel/") + candidate.name).c_str(),
                                   BM_WholePanel, &candidate);
    }
    // Has to run inside this block, while the panel and the whole picture that the benchmarks
    // reach through the globals still exist.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    host = nullptr;
    wholePanel = nullptr;
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(simDir);

  // Turns the reporter's nanoseconds into microseconds (2500 gives 2.5). A benchmark without a
  // result, such as one left out by a filter, prints as -1.
  const auto micros = [&reporter](const std::string& name) {
    const auto ns = reporter.Time(name);
    return ns ? *ns / 1000 : -1.0;
  };
  // The panel is gone by now, so its size is read from the first kept canvas.
  std::printf(
      "panel of %zu modules (%dx%d): drawn in %.0f us, drawn and compared with the last "
      "drawing in %.0f us\n",
      modules.size(), cycles.front().canvas.width(), cycles.front().canvas.height(),
      micros("BM_Render"), micros("BM_CompareStill"));
  std::printf(
      "%zu changed cycles: %.0f raw bytes of changed rectangles a cycle, %.0f if whole "
      "modules were sent\n",
      cycles.size(), static_cast<double>(rectangleBytes) / static_cast<double>(cycles.size()),
      static_cast<double>(moduleBytes) / static_cast<double>(cycles.size()));
  for (const Candidate& candidate : kCandidates) {
    // These names must match the registered ones exactly, or the reporter finds no figures for
    // them.
    const std::string changed = std::string("BM_ChangedCycle/") + candidate.name;
    const std::string whole = std::string("BM_WholePanel/") + candidate.name;
    std::printf(
        "%s: %.1f us and %.0f bytes a changed cycle, %.0f us and %.0f bytes the whole "
        "panel\n",
        candidate.name, micros(changed), reporter.Counter(changed, "bytes").value_or(-1),
        micros(whole), reporter.Counter(whole, "bytes").value_or(-1));
  }
  return 0;
}
