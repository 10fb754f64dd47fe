# The game's layers, shared by the terminal build and the browser build, which
# set LEXIBOX_ROOT to the source tree and LEXIBOX_STRICT_WARNINGS first.
#
# Each folder of src/ is a layer and its own library, linking only the layers
# below it:
#
#   program (main.cpp)  ── driver ── screens ─┬─ core ─┬─ console
#                       │                     │        └─ puzzles ── console
#                       │                     └─ computer ── console
#                       ├─ terminal ── console
#                       └─ sound ── console
#   the page (web_main.cpp): the same game layers, and web ── console
#
# The computer player's layer sees the console and nothing of the game's
# record: it knows the board only as the screens show it.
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
lexibox_layer(screens LINKS lexibox_core lexibox_computer)
lexibox_layer(driver LINKS lexibox_screens)
# The whole game above the devices, for the programs and tests that run it.
add_library(lexibox_game INTERFACE)
target_link_libraries(lexibox_game INTERFACE lexibox_driver)


# The computer player: its word list, its choices and its seat at the
# keyboard. The list is Debian's wamerican, packed into the program when it is
# built; without it the build goes on, and the computer names letters by how
# often English uses them.
set(LEXIBOX_WORD_LIST /usr/share/dict/american-english CACHE FILEPATH
    "The word list the computer player knows, one word a line (Debian's wamerican)")
lexibox_layer(computer LINKS lexibox_console)
set(lexibox_packer_sources ${LEXIBOX_ROOT}/tools/pack_words.cpp ${LEXIBOX_ROOT}/src/computer/word_list.cpp)
if(CMAKE_CROSSCOMPILING)
  # The browser build packs the list with the machine's own compiler: the
  # packer runs during the build, where the page's WebAssembly cannot.
  find_program(LEXIBOX_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
  set(lexibox_packer "${CMAKE_BINARY_DIR}/pack_words")
  add_custom_command(OUTPUT "${lexibox_packer}"
    COMMAND "${LEXIBOX_HOST_CXX}" -std=c++20 -O2 "-I${CMAKE_BINARY_DIR}/layers/computer"
            "-I${CMAKE_BINARY_DIR}/layers/console" ${lexibox_packer_sources}
            -o "${lexibox_packer}"
    DEPENDS ${lexibox_packer_sources} ${LEXIBOX_ROOT}/src/computer/word_list.h
    COMMENT "Building the word-list packer for this machine"
    VERBATIM)
else()
  add_executable(lexibox_pack_words ${lexibox_packer_sources})
  target_include_directories(lexibox_pack_words PRIVATE "${CMAKE_BINARY_DIR}/layers/computer"
                             "${CMAKE_BINARY_DIR}/layers/console")
  target_compile_options(lexibox_pack_words PRIVATE ${LEXIBOX_STRICT_WARNINGS})
  set(lexibox_packer lexibox_pack_words)
endif()
set(lexibox_word_list_input "")
if(EXISTS "${LEXIBOX_WORD_LIST}")
  set(lexibox_word_list_input "${LEXIBOX_WORD_LIST}")
else()
  message(STATUS "No word list at ${LEXIBOX_WORD_LIST} (Debian's wamerican): the computer player names letters by frequency")
endif()
set(lexibox_packed_words "${CMAKE_BINARY_DIR}/generated/packed_words.cpp")
add_custom_command(OUTPUT "${lexibox_packed_words}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND ${lexibox_packer} "${LEXIBOX_WORD_LIST}" "${lexibox_packed_words}"
  DEPENDS ${lexibox_packer} ${lexibox_word_list_input}
  COMMENT "Packing the computer player's word list"
  VERBATIM)
target_sources(lexibox_computer PRIVATE "${lexibox_packed_words}")
