# Header-only libraries from the distribution, usable by both builds. The cross compiler must
# not see the host's /usr/include as a whole, so each library is published through a folder of
# the build tree that holds only a link to its own headers.
set(MERROW_SYSTEM_INCLUDE_DIR /usr/include CACHE PATH "Where the distribution's library headers are")
set(merrow_third_party_dir ${CMAKE_BINARY_DIR}/third_party)

# merrow_header_library(TARGET FOLDER folder [DEFINITIONS definitions...]): <folder> of the
# system headers as an interface target that includes it as <folder/...>.
function(merrow_header_library target)
  cmake_parse_arguments(ARG "" "FOLDER" "DEFINITIONS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    list(JOIN ARG_UNPARSED_ARGUMENTS " " unknown)
    message(FATAL_ERROR "merrow_header_library(${target}): unknown words: ${unknown}")
  endif()
  if(NOT ARG_FOLDER)
    message(FATAL_ERROR "merrow_header_library(${target}): FOLDER is required")
  endif()
  set(folder ${ARG_FOLDER})
  set(source ${MERROW_SYSTEM_INCLUDE_DIR}/${folder})
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${target}: ${source} is missing; run scripts/setup")
  endif()
  set(root ${merrow_third_party_dir}/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
  if(ARG_DEFINITIONS)
    target_compile_definitions(${target} INTERFACE ${ARG_DEFINITIONS})
  endif()
endfunction()

# fmt as headers only, so the Windows binaries need no library of it: <fmt/format.h>.
merrow_header_library(merrow_fmt FOLDER fmt DEFINITIONS FMT_HEADER_ONLY)
# stb's image reader and writer: <stb/stb_image.h>, <stb/stb_image_write.h>. One source file
# of the user defines STB_IMAGE_IMPLEMENTATION or STB_IMAGE_WRITE_IMPLEMENTATION.
merrow_header_library(merrow_stb FOLDER stb)
# nlohmann's JSON, for tests that read fsim's answers: <nlohmann/json.hpp>.
merrow_header_library(merrow_json FOLDER nlohmann)
