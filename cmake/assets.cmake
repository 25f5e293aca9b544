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

# The school book: the book movie and its 45 page files, packed from a folder of page pictures
# 1.png to 45.png. By default the build renders stand-in pages from the unit's lesson content;
# -DUNIT_BOOK_PICTURES=/path/to/scans packs the school's own page pictures instead.
set(UNIT_BOOK_PICTURES "" CACHE PATH "Folder of the book's page pictures 1.png to 45.png (empty: render stand-ins)")

add_executable(make-book-pages tools/make_book_pages.cpp tools/book_pages/content.cpp tools/book_pages/layout.cpp)
target_link_libraries(make-book-pages PRIVATE unitcontent)
set_target_properties(make-book-pages PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_executable(pack-book tools/pack_book.cpp)
target_link_libraries(pack-book PRIVATE unitcontent)
set_target_properties(pack-book PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(_book_pictures "")
if(UNIT_BOOK_PICTURES)
  set(_book_dir ${UNIT_BOOK_PICTURES})
  foreach(_i RANGE 1 45)
    list(APPEND _book_pictures ${_book_dir}/${_i}.png)
  endforeach()
else()
  set(_book_dir ${CMAKE_BINARY_DIR}/book-pages)
  foreach(_i RANGE 1 45)
    list(APPEND _book_pictures ${_book_dir}/${_i}.png)
  endforeach()
  # In the sanitizer builds the tool runs on pango and fontconfig, which are not instrumented: their
  # caches stay allocated at exit and their font-matching thread is unseen by the race checker.
  add_custom_command(OUTPUT ${_book_pictures}
    COMMAND ${CMAKE_COMMAND} -E env
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp print_suppressions=0"
      "TSAN_OPTIONS=report_bugs=0"
      $<TARGET_FILE:make-book-pages> ${UNIT_OUT}/fonts ${_book_dir}
    DEPENDS make-book-pages unit-fonts
    COMMENT "Rendering the stand-in pages of the school book"
    VERBATIM)
endif()

set(_book_movies ${UNIT_OUT}/pellumar.umv)
foreach(_i RANGE 1 45)
  list(APPEND _book_movies ${UNIT_OUT}/vondrik/${_i}.umv)
endforeach()
add_custom_command(OUTPUT ${_book_movies}
  COMMAND pack-book ${_book_dir} ${UNIT_OUT}
  DEPENDS pack-book ${_book_pictures}
  COMMENT "Packing the school book's movie files"
  VERBATIM)
add_custom_target(unit-book ALL DEPENDS ${_book_movies})
add_dependencies(geo-unit unit-book)
add_dependencies(unit-driver unit-book)

# One process of the book-opening comparison with a browser (tools/bench_book_vs_browser.sh).
add_executable(bench-book-screen tools/bench_book_screen.cpp)
target_link_libraries(bench-book-screen PRIVATE unitcontent)
set_target_properties(bench-book-screen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${UNIT_OUT})
add_dependencies(bench-book-screen unit-book)
