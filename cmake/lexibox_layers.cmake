# The game's layers, shared by the terminal build and the browser build, which
# set LEXIBOX_ROOT to the source tree and LEXIBOX_STRICT_WARNINGS first.
#
# Each folder of src/ is a layer and its own library, linking only the layers
# below it:
#
#   program (main.cpp)  ── driver ── screens ── core ─┬─ console
#                       │                            └─ puzzles ── console
#                       ├─ terminal ── console
#                       └─ sound ── console
#   the page (web_main.cpp): the same game layers, and web ── console
#
# A layer sees only the headers of what it links, because every layer has an
# include root of its own that holds just its folder: a screen that includes
# the terminal or the driver does not build.
function(lexibox_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "LINKS")
  set(root "${CMAKE_BINARY_DIR}/layers/${name}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${LEXIBOX_ROOT}/src/${name}" "${root}/${name}" SYMBOLIC)
  file(GLOB sources CONFIGURE_DEPENDS ${LEXIBOX_ROOT}/src/${name}/*.cpp)
  add_library(lexibox_${name} STATIC ${sources})
  target_include_directories(lexibox_${name} PUBLIC "${root}")
  target_link_libraries(lexibox_${name} PUBLIC ${layer_LINKS})
  target_compile_options(lexibox_${name} PRIVATE ${LEXIBOX_STRICT_WARNINGS})
endfunction()

# The game proper knows nothing of terminals or sound devices: it draws into
# in-memory pages and talks to small interfaces, so tests can run it on fakes.
lexibox_layer(console)
# The checker prints file names and bytes through the console's terminalSafe,
# so that every message of the program masks them alike.
lexibox_layer(puzzles LINKS lexibox_console)
lexibox_layer(core LINKS lexibox_console lexibox_puzzles)
lexibox_layer(screens LINKS lexibox_core)
lexibox_layer(driver LINKS lexibox_screens)
# The whole game above the devices, for the programs and tests that run it.
add_library(lexibox_game INTERFACE)
target_link_libraries(lexibox_game INTERFACE lexibox_driver)

