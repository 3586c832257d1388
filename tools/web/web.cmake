# Settings of the browser build (emcmake). tools/web/build.sh includes this
# file right after the project's project() call (CMAKE_PROJECT_INCLUDE), so
# the project's own CMake files need nothing web-specific; at the end of the
# top-level CMakeLists it turns the pullshot program into the page
# <build>/www/index.html with index.js, index.wasm and index.data.
# The probe (tools/web/probe) includes it directly and calls
# pullshot_web_page itself.
include_guard(GLOBAL)
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "tools/web/web.cmake is for builds configured with emcmake")
endif()
set(PULLSHOT_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}")

# emcc's link step runs JS passes that need Debian's shared node modules
# (acorn), and must use Debian's frozen cache; this way a plain
# `cmake --build` of the folder links as build.sh does.
set(CMAKE_CXX_LINKER_LAUNCHER env -u EM_CACHE NODE_PATH=/usr/share/nodejs)

# Scene loading reports bad files by exception; emscripten only catches them
# when everything is compiled and linked with this.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# What an installable page adds to the shell: its manifest and icons in the
# head, and once everything has downloaded, the service worker that keeps it
# for offline play.
set(_PULLSHOT_WEB_APP_HEAD [=[<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" href="icons/favicon.ico" sizes="16x16 32x32 48x48">
<link rel="icon" href="icons/icon-192.png" type="image/png" sizes="192x192">
<link rel="apple-touch-icon" href="icons/apple-touch-icon.png">]=])
set(_PULLSHOT_WEB_APP_LOADED [=[if (!('serviceWorker' in navigator)) return;
    // The browser checks for a new build on later visits by itself.
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('pullshot: no offline copy: ' + e);
    });]=])

# pullshot_web_page(<target> [ICONS <command>...] [PRELOAD <host-folder>@<path-in-page> ...])
# Links <target> as a page in <build>/www with the shell, the status and save
# hooks (library.js), the IndexedDB save folder (pre.js) and the folders
# preloaded into the data file. The page is linked again when a file in a
# preloaded folder, as seen at configure time, changes.
# With ICONS, the page is installable and plays offline: the command (run
# with the icon folder appended) draws the icons into www/icons, and the
# target <target>_web finishes the folder (manifest, service worker,
# precompressed copies; tools/web/finish.cmake).
function(pullshot_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ICONS;PRELOAD")
  set(www "${CMAKE_BINARY_DIR}/www")
  if(arg_ICONS)
    set(PULLSHOT_WEB_HEAD "${_PULLSHOT_WEB_APP_HEAD}")
    set(PULLSHOT_WEB_LOADED "${_PULLSHOT_WEB_APP_LOADED}")
  else()
    set(PULLSHOT_WEB_HEAD "<link rel=\"icon\" href=\"data:,\">")
    set(PULLSHOT_WEB_LOADED "")
  endif()
  # The page's own words, in the build's one language like the game's.
  if(PULLSHOT_LANGUAGE STREQUAL "japanese")
    set(PULLSHOT_WEB_LANG "ja")
    set(PULLSHOT_WEB_LOADING "読み込み中…")
    set(PULLSHOT_WEB_ROTATE "画面を縦にしてください")
    set(PULLSHOT_WEB_STOPPED "ゲームが止まりました: ")
    set(PULLSHOT_WEB_ERROR "エラーでゲームが止まりました。ページを再読み込みしてください。")
    set(PULLSHOT_WEB_GRAPHICS "画面の描画が止まりました。ページを再読み込みしてください。")
    set(PULLSHOT_WEB_DESCRIPTION "押して、引いて、はなす。ワンショットでゴールへ。")
  else()
    set(PULLSHOT_WEB_LANG "en")
    set(PULLSHOT_WEB_LOADING "Loading…")
    set(PULLSHOT_WEB_ROTATE "Rotate your phone")
    set(PULLSHOT_WEB_STOPPED "The game stopped: ")
    set(PULLSHOT_WEB_ERROR "The game stopped with an error; reload the page.")
    set(PULLSHOT_WEB_GRAPHICS "The graphics stopped; reload the page.")
    set(PULLSHOT_WEB_DESCRIPTION "Press, pull back and let go: bounce into the goal in one shot.")
  endif()
  set(shell "${CMAKE_CURRENT_BINARY_DIR}/${target}-shell.html")
  configure_file("${PULLSHOT_WEB_DIR}/shell.html" "${shell}" @ONLY)
  set(manifest "${CMAKE_CURRENT_BINARY_DIR}/${target}.webmanifest")
  configure_file("${PULLSHOT_WEB_DIR}/manifest.webmanifest" "${manifest}" @ONLY)
  set_target_properties(${target} PROPERTIES
    SUFFIX ".html" OUTPUT_NAME "index" RUNTIME_OUTPUT_DIRECTORY "${www}")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file \"${shell}\""
    # Debian has no HTML minifier for emcc to run.
    -sMINIFY_HTML=0
    "SHELL:--pre-js \"${PULLSHOT_WEB_DIR}/pre.js\""
    "SHELL:--js-library \"${PULLSHOT_WEB_DIR}/library.js\""
    -lidbfs.js
    # SDL's audio needs JS helpers that it does not declare; their names
    # start with $, which CMake and make mangle, so they sit in a file.
    "@${PULLSHOT_WEB_DIR}/link.rsp"
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    "SHELL:--exclude-file *.md")
  set(depends "${shell}" "${PULLSHOT_WEB_DIR}/pre.js"
              "${PULLSHOT_WEB_DIR}/library.js" "${PULLSHOT_WEB_DIR}/link.rsp")
  foreach(pair IN LISTS arg_PRELOAD)
    target_link_options(${target} PRIVATE "SHELL:--preload-file \"${pair}\"")
    string(REGEX REPLACE "@.*$" "" folder "${pair}")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${folder}/*")
    list(APPEND depends ${files})
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${depends})

  if(arg_ICONS)
    set(icons "${www}/icons/icon-192.png" "${www}/icons/icon-512.png" "${www}/icons/icon-maskable-512.png"
              "${www}/icons/apple-touch-icon.png" "${www}/icons/favicon.ico")
    list(GET arg_ICONS 0 drawer)
    if(TARGET ${drawer})
      set(drawer "$<TARGET_FILE:${drawer}>")
    endif()
    add_custom_command(OUTPUT ${icons}
      COMMAND ${arg_ICONS} "${www}/icons"
      DEPENDS ${drawer}
      COMMENT "Drawing the page's icons"
      VERBATIM)
    add_custom_command(OUTPUT "${www}/sw.js"
      COMMAND ${CMAKE_COMMAND} -E copy "${manifest}" "${www}/manifest.webmanifest"
      COMMAND ${CMAKE_COMMAND} -DWWW=${www} -P "${PULLSHOT_WEB_DIR}/finish.cmake"
      DEPENDS $<TARGET_FILE:${target}> ${icons} "${manifest}"
              "${PULLSHOT_WEB_DIR}/sw.js" "${PULLSHOT_WEB_DIR}/finish.cmake"
      COMMENT "Finishing the page: offline cache, precompressed files"
      VERBATIM)
    add_custom_target(${target}_web ALL DEPENDS "${www}/sw.js")
    add_dependencies(${target}_web ${target})
  endif()
endfunction()

# The game: its scenes and the generated sprites and sounds at the fixed
# paths that pre.js hands to the game through the environment.
function(_pullshot_web_game)
  if(NOT TARGET pullshot)
    return()
  endif()
  set(preload "${PULLSHOT_SCENES_DIR}@/scenes")
  if(DEFINED PULLSHOT_ASSETS_DIR)
    # The assets are generated at build time, before the data file is made,
    # then copied without the other language's sprites (language.cmake); a
    # fresh build has none at configure time, so depend on the manifest.
    set(assets "${CMAKE_BINARY_DIR}/web-assets")
    add_custom_command(OUTPUT "${assets}/manifest.json"
      COMMAND ${CMAKE_COMMAND} -DASSETS=${PULLSHOT_ASSETS_DIR} -DOUT=${assets} -DLANGUAGE=${PULLSHOT_LANGUAGE}
              -P "${PULLSHOT_WEB_DIR}/language.cmake"
      DEPENDS "${PULLSHOT_ASSETS_DIR}/manifest.json" "${PULLSHOT_WEB_DIR}/language.cmake"
      COMMENT "Keeping the ${PULLSHOT_LANGUAGE} assets for the page"
      VERBATIM)
    add_custom_target(pullshot_web_assets DEPENDS "${assets}/manifest.json")
    add_dependencies(pullshot_web_assets pullshot_assets)
    add_dependencies(pullshot pullshot_web_assets)
    list(APPEND preload "${assets}@/assets")
    set_property(TARGET pullshot APPEND PROPERTY LINK_DEPENDS "${assets}/manifest.json")
  endif()
  # The icons come from the native generator, as the assets do.
  pullshot_web_page(pullshot ICONS "${PULLSHOT_HOST_ASSETGEN}" --icons PRELOAD ${preload})
endfunction()
if(PROJECT_NAME STREQUAL "pullshot")
  cmake_language(DEFER CALL _pullshot_web_game)
endif()
