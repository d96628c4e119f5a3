#pragma once
// The cockpit page's files, built into fsim (page/ of this folder, made into a table by
// embed_page.cmake): the page serves nothing else.

#include <string_view>

namespace merrow::sim::cockpit {

struct PageFile {
  std::string_view path;  // "/index.html"
  std::string_view contentType;
  std::string_view bytes;
};

// Null for a path that is not one of the page's files ("/" is "/index.html").
const PageFile* FindPageFile(std::string_view path);

}  // namespace merrow::sim::cockpit
