# Runs orbilux_fontgen on fonts it must refuse and on the one it must take:
#   cmake -DFONTGEN=<tool> -DGOOD_FONT=<8x14 font> -DWORK_DIR=<dir> [-DEMULATOR=<runner>]
#         -P fontgen_check.cmake
# EMULATOR runs a tool built for another system (Wine for the Windows build).
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/not_a_font.psf" "plain text, no font here\n")

function(expect_refused font message)
  execute_process(COMMAND ${EMULATOR} "${FONTGEN}" "${font}" "${WORK_DIR}/refused.cpp"
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(status EQUAL 0)
    message(FATAL_ERROR "${font} was accepted")
  endif()
  if(NOT errors MATCHES "${message}")
    message(FATAL_ERROR "${font}: expected '${message}' on stderr, got '${errors}'")
  endif()
endfunction()

expect_refused("${WORK_DIR}/not_a_font.psf" "is not a PSF font")
expect_refused("${WORK_DIR}/missing.psf.gz" "cannot open")
get_filename_component(font_dir "${GOOD_FONT}" DIRECTORY)
if(EXISTS "${font_dir}/Lat15-VGA16.psf.gz")
  expect_refused("${font_dir}/Lat15-VGA16.psf.gz" "8x16, 8x14 is needed")
endif()

execute_process(COMMAND ${EMULATOR} "${FONTGEN}" "${GOOD_FONT}" "${WORK_DIR}/font_data.cpp"
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GOOD_FONT} was refused: ${errors}")
endif()
file(STRINGS "${WORK_DIR}/font_data.cpp" glyph_lines REGEX "^    {{")
list(LENGTH glyph_lines glyph_count)
if(NOT glyph_count EQUAL 256)
  message(FATAL_ERROR "expected 256 glyphs, found ${glyph_count}")
endif()
