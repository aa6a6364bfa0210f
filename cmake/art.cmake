# The programs' art and scripts, made into constant tables when the build runs by our own
# converters (tools/packer, tools/scriptc).

# kuv_pack_screen(<target-library> <art-source.ans> <CppSymbol> [EXACT_BLANKS] [SET NAME=value ...])
#
# Packs the art source (relative to the calling folder) when the build runs and adds to
# <target-library> a generated source defining `extern const toolkit::PackedScreen <CppSymbol>;`
# (toolkit/packed_screen.h), in the namespace a qualified symbol names (applygen::TitleImage).
# Declare the symbol in a header of your own.
#
# SET NAME=value fills the placeholder {NAME} of the art source before it is read. The
# placeholder may be padded with dashes, {NAME-------}: the whole token, braces included, is
# the field, and the value (printable ASCII, at most the field's width) is centred in it with
# blanks in the colour in force there. So the art keeps its layout whatever the value, and a
# value that does not fit, a placeholder without SET and a SET without placeholder stop the
# build with a message.
#
# A blank cell shows only its background, so the packer normally picks any foreground for it
# to save colour codes. EXACT_BLANKS keeps every blank's foreground as the source has it, for
# images whose blank areas are promised in a full attribute.
#
# The source may use: CP437 bytes, CR LF, SGR colours (0, 1 bold = bright foreground, 5 blink,
# 22, 25, 30-37, 39, 40-47, 49) and cursor moves (ESC[nA/B/C/D, ESC[row;colH); a SAUCE record
# after Ctrl-Z is ignored. Cells never written stay unpainted, so a row may stop early, but it
# must not leave a gap before a written cell: write blanks there, not ESC[nC.
function(kuv_pack_screen target source symbol)
  cmake_parse_arguments(PARSE_ARGV 3 pack "EXACT_BLANKS" "" "SET")
  if(pack_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kuv_pack_screen: unexpected arguments ${pack_UNPARSED_ARGUMENTS}")
  endif()
  set(arguments)
  if(pack_EXACT_BLANKS)
    list(APPEND arguments --exact-blanks)
  endif()
  foreach(pair IN LISTS pack_SET)
    list(APPEND arguments --set "${pair}")
  endforeach()
  get_filename_component(art ${source} ABSOLUTE)
  string(REGEX REPLACE "^.*::" "" name "${symbol}")
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND kuv_packer ${art} ${output} ${symbol} ${arguments}
    DEPENDS kuv_packer ${art}
    COMMENT "Packing ${source} as ${symbol}"
    VERBATIM)
  set(image ${target}_${name})
  add_library(${image} OBJECT ${output})
  target_link_libraries(${image} PRIVATE toolkit)
  target_link_libraries(${target} PRIVATE ${image})
endfunction()

# kuv_compile_script(<target-library> <script.txt> <CppSymbol>)
# Compiles the script (relative to the calling folder) when the build runs and adds the table
# `const SpeechScript <CppSymbol>` to <target-library>, which must see speech_script.h; a
# qualified symbol (newsview::NewsScript) is defined in its namespace.
function(kuv_compile_script target source symbol)
  get_filename_component(script ${source} ABSOLUTE)
  string(REGEX REPLACE "^.*::" "" name "${symbol}")
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND kuv_scriptc ${script} ${output} ${symbol}
    DEPENDS kuv_scriptc ${script}
    COMMENT "Compiling the speech script ${source}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
