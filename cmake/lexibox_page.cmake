# The browser build: the same game layers, the page's devices, and the page's
# own main beside the terminal's, made into one HTML file. Emscripten runs it
# (emcmake cmake -S . -B build-web, which scripts/web does).

# The game's exceptions (the program's end) are thrown across the waits that
# Asyncify turns into yields; both need the same flags at compile and link time.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

include(${LEXIBOX_ROOT}/cmake/lexibox_layers.cmake)

# The page's devices are a room of their own: like the terminal's, they see
# the console and nothing above it.
lexibox_layer(web LINKS lexibox_console)

set(page_folder ${LEXIBOX_ROOT}/src/web)
add_executable(lexibox ${LEXIBOX_ROOT}/src/web_main.cpp)
target_link_libraries(lexibox PRIVATE lexibox_game lexibox_web)
target_compile_options(lexibox PRIVATE ${LEXIBOX_STRICT_WARNINGS})
set_target_properties(lexibox PROPERTIES SUFFIX .html)
# The page's script: its state and controls first, then the screen, the keys
# and the sound, the layout, the key pad and the reader, each adding its part.
set(PAGE_SCRIPTS ${page_folder}/lexibox_page.js ${page_folder}/page_screen.js ${page_folder}/page_keys.js
    ${page_folder}/page_audio.js ${page_folder}/page_layout.js ${page_folder}/page_pad.js
    ${page_folder}/page_reader.js)
# The page's test build adds the readings its tests and the benchmark take,
# last, so they wrap the page's own parts; the player's page has none of them.
option(LEXIBOX_PAGE_TEST_READINGS "Build the page with the readings of its tests and benchmark" OFF)
if(LEXIBOX_PAGE_TEST_READINGS)
  list(APPEND PAGE_SCRIPTS ${page_folder}/page_test_readings.js)
  target_compile_definitions(lexibox PRIVATE LEXIBOX_PAGE_TEST_READINGS)
endif()
set(PAGE_SHELL ${page_folder}/shell.html)
set(BUNDLED_PUZZLES ${LEXIBOX_ROOT}/data/kestro.one)
set_property(TARGET lexibox APPEND PROPERTY LINK_DEPENDS ${PAGE_SCRIPTS} ${PAGE_SHELL} ${BUNDLED_PUZZLES})
set(page_script_options)
foreach(script IN LISTS PAGE_SCRIPTS)
  list(APPEND page_script_options "SHELL:--pre-js ${script}")
endforeach()
# Asyncify rather than a worker: the canvas, the keys and WebAudio all live on
# the page's main thread, and a worker that blocks would need shared memory,
# which a page opened from disk is not given.
target_link_options(lexibox PRIVATE
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sSINGLE_FILE=1
  -sMINIFY_HTML=0
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_lexibox_play,_lexibox_play_against,_lexibox_glyph,_lexibox_typed_code,_lexibox_key_name,_lexibox_key_code,_lexibox_box_arms
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,UTF8ToString
  ${page_script_options}
  --shell-file ${PAGE_SHELL}
  --embed-file ${BUNDLED_PUZZLES}@/bundled/kestro.one)
