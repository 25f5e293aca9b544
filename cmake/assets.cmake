# Fonts shipped with the program: copied from the Debian font packages into the build's
# unit/fonts folder, where the program registers them at run time.
set(UNIT_FONT_FILES
  /usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoKufiArabic-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf
  /usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf
  /usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Bold.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
  /usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf
  /usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf
)

set(_missing_fonts "")
foreach(_font IN LISTS UNIT_FONT_FILES)
  if(NOT EXISTS ${_font})
    list(APPEND _missing_fonts ${_font})
  endif()
endforeach()
if(_missing_fonts)
  list(JOIN _missing_fonts "\n  " _missing_text)
  message(FATAL_ERROR "Font files missing:\n  ${_missing_text}\n"
    "Install the Debian packages fonts-noto-core fonts-hosny-amiri fonts-liberation2 "
    "(sudo apt-get install -y fonts-noto-core fonts-hosny-amiri fonts-liberation2).")
endif()

set(_font_outputs "")
foreach(_font IN LISTS UNIT_FONT_FILES)
  get_filename_component(_name ${_font} NAME)
  set(_out ${UNIT_OUT}/fonts/${_name})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${UNIT_OUT}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_font} ${_out}
    DEPENDS ${_font}
    COMMENT "Copying font ${_name}"
    VERBATIM)
  list(APPEND _font_outputs ${_out})
endforeach()
add_custom_target(unit-fonts ALL DEPENDS ${_font_outputs})
# Everything that runs links the platform layer, so the fonts are in place before it runs.
add_dependencies(unitcommon unit-fonts)
