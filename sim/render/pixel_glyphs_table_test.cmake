# cmake -DGENERATOR=pixel_glyphs_table.cmake -DWORK=DIR -P pixel_glyphs_table_test.cmake: the
# table maker refuses a faulty glyph file naming its line, and keeps names, comments and CR LF
# line ends out of the table.
cmake_policy(VERSION 3.25)
set(blank ".....\n.....\n.....\n.....\n.....\n.....\n.....\n")
file(MAKE_DIRECTORY ${WORK})

function(make_table name text)
  file(WRITE ${WORK}/${name}.txt "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DIN=${WORK}/${name}.txt -DOUT=${WORK}/${name}.cpp
                  -P ${GENERATOR} RESULT_VARIABLE result ERROR_VARIABLE error)
  string(REGEX REPLACE "[ \n]+" " " error "${error}")
  set(result ${result} PARENT_SCOPE)
  set(error "${error}" PARENT_SCOPE)
endfunction()

function(refused name text message)
  make_table(${name} "${text}")
  string(FIND "${error}" "${name}.txt${message}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "${name}: wanted a refusal with \"${message}\", got ${result}: ${error}")
  endif()
endfunction()

string(REPEAT ".....\n" 6 sixRows)
string(REPEAT ".....\n" 10 tenRows)
refused(before "; glyphs\n..#..\n" ":2: a row before")
refused(short "U+0041 A\n${sixRows}U+0042 B\n${blank}" ":8: the glyph U+0041 has 6 rows")
refused(long "U+0041 A\n${tenRows}" ":12: the glyph U+0041 has 10 rows")
refused(narrow "U+0041 A\n....\n" ":2: neither")
refused(order "U+0042 B\n${blank}U+0041 A\n${blank}" ":9: U+0041 does not come after")
refused(past "U+110000\n${blank}" ":1: U+110000 is past Unicode's last")
refused(nameless "U+ A\n${blank}" ":1: neither")
refused(empty "; nothing\n" ": no glyphs")

string(REPLACE "\n" "\r\n" blankCrLf "${blank}")
make_table(kept "; a comment ; with [brackets]\r\n\r\n  U+003B semicolon ;\r\n${blankCrLf}U+00C4\n${blank}")
file(READ ${WORK}/kept.cpp table)
string(REGEX MATCHALL "{0x[0-9A-F]+, {[^}]*}}" glyphs "${table}")
string(REPEAT "\".....\", " 6 rows)
string(APPEND rows "\".....\"")
if(NOT result EQUAL 0 OR NOT glyphs STREQUAL "{0x003B, {${rows}}};{0x00C4, {${rows}}}")
  message(SEND_ERROR "kept: wanted two blank glyphs, got ${result}: ${error} ${glyphs}")
endif()
