# cmake -DIN=pixel_font.txt -DOUT=FILE.cpp -P pixel_glyphs_table.cmake: the glyphs of the font
# file as the table of pixel_glyphs.h. Fails naming the line of anything the file should not
# hold: a row before any glyph, a row that is not five dots, a glyph of fewer than seven or more
# than nine rows, a code point out of order or out of Unicode's range.
cmake_policy(VERSION 3.25)  # a list keeps its empty elements: blank lines keep their numbers
file(READ ${IN} text)
string(REPLACE "\r" "" text "\n${text}")
# Comments become blank lines, and a glyph's line keeps its code point alone, so that no ';' or
# bracket of a comment or a name reaches the list below and every line keeps its number.
string(REGEX REPLACE "\n[ \t]*;[^\n]*" "\n" text "${text}")
string(REGEX REPLACE "\n[ \t]*(U\\+[0-9A-Fa-f]+)[ \t][^\n]*" "\n\\1" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
list(POP_FRONT lines)

set(table "")
set(rows "")
set(codePoint "")
set(previous -1)
set(lineNumber 0)

function(fail message)
  message(FATAL_ERROR "${IN}:${lineNumber}: ${message}")
endfunction()

macro(end_glyph)
  if(NOT codePoint STREQUAL "")
    list(LENGTH rows rowCount)
    if(rowCount LESS 7 OR rowCount GREATER 9)
      fail("the glyph U+${hex} has ${rowCount} rows, not 7 to 9")
    endif()
    list(JOIN rows ", " joined)
    string(APPEND table "    {0x${hex}, {${joined}}},\n")
  endif()
  set(rows "")
endmacro()

foreach(line IN LISTS lines)
  math(EXPR lineNumber "${lineNumber} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  elseif(line MATCHES "^U\\+([0-9A-Fa-f]+)$")
    end_glyph()
    set(hex ${CMAKE_MATCH_1})
    string(LENGTH "${hex}" digits)
    if(digits GREATER 6)
      fail("U+${hex} is past Unicode's last code point")
    endif()
    math(EXPR codePoint "0x${hex}")
    if(codePoint GREATER 1114111)
      fail("U+${hex} is past Unicode's last code point")
    endif()
    if(NOT codePoint GREATER previous)
      fail("U+${hex} does not come after the glyph before it")
    endif()
    set(previous ${codePoint})
  elseif(line MATCHES "^[.#][.#][.#][.#][.#]$")
    if(codePoint STREQUAL "")
      fail("a row before the first glyph's line U+XXXX")
    endif()
    list(APPEND rows "\"${line}\"")
  else()
    fail("neither a glyph's line U+XXXX, a row of five dots ('#' or '.') nor a comment")
  endif()
endforeach()
end_glyph()
if(table STREQUAL "")
  message(FATAL_ERROR "${IN}: no glyphs")
endif()

file(WRITE ${OUT}.new "#include \"sim/render/pixel_glyphs.h\"

namespace merrow::sim::render {
namespace {

constexpr PixelGlyph kGlyphs[] = {
${table}};

}  // namespace

std::span<const PixelGlyph> PixelGlyphs() {
  return kGlyphs;
}

}  // namespace merrow::sim::render
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
