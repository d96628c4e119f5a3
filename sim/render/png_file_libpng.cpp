/*
 * Writes a canvas to disk as an RGBA PNG through libpng's low-level write calls, and reads one
 * back through its simplified png_image interface. Failures on both sides surface as PngError.
 * When writing, a libpng error runs the error callback, which jumps to the setjmp point, and only
 * there does it become an exception. Everything with a destructor is therefore built before that
 * point.
 */
#include "sim/render/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/cp1252_utf8.h"

namespace merrow::sim::render {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng's error callback must not return: it keeps the message here and jumps back to the
// setjmp in WritePngFile (no exception may cross libpng's C frames).
struct ErrorText {
  char text[256] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

void WritePngFile(const std::string& ansiPath, const Canvas& canvas) {
  if (canvas.width() == 0 || canvas.height() == 0) throw PngError("an empty picture has no PNG");
  // The converted path only goes to fopen; the error messages keep the caller's own spelling.
  const std::string path = platform::Cp1252ToUtf8(ansiPath);
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw PngError("cannot create " + ansiPath + ": " + std::strerror(errno));

  ErrorText error;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (png == nullptr) throw PngError("cannot write " + ansiPath + ": out of memory");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw PngError("cannot write " + ansiPath + ": out of memory");
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(canvas.height()));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    // libpng only reads the rows it is given to write.
    rows[y] = const_cast<png_bytep>(reinterpret_cast<const png_byte*>(
        canvas.pixels().data() + y * static_cast<std::size_t>(canvas.width())));
  }
  // The row pointers reinterpret Pixel as four RGBA bytes, so a Pixel of another size would shift
  // every row.
  static_assert(sizeof(Pixel) == 4);
  // A longjmp that skips destructors is undefined behaviour, so error, rows and file must already
  // exist here. File then closes during the throw.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    throw PngError("cannot write " + ansiPath + ": " + error.text);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
               static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The deleter ignores what fclose returns, so buffered data is forced out here, where a full
  // disk can still be reported.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get()) != 0) {
    throw PngError("cannot write " + ansiPath + ": " + std::strerror(errno));
  }
}

Canvas ReadPngFile(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    throw PngError("cannot read " + path + ": " + image.message);
  }
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it; libpng
  // converts other colour types to these four bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    throw PngError("cannot read " + path + ": " + image.message);
  }
  Canvas canvas(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      // At width 5, pixel (2, 1) starts at byte 4 * (1 * 5 + 2) = 28.
      const std::size_t at =
          4 * (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x));
      canvas.Set(x, y, {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]});
    }
  }
  return canvas;
}

}  // namespace merrow::sim::render
