# Finishes a built page folder for hosting (cmake -DWWW=<folder> -P finish.cmake,
# run after each link of the page, and again whenever a file in the folder
# changes):
# - sw.js from tools/web/sw.js, with the list of the page's files and a
#   cache name made from their content hash, so that a new build replaces
#   the visitor's offline copy and the same build keeps it;
# - beside each file that shrinks, a .gz (gzip -9) and, where Debian's
#   brotli is installed, a .br (quality 11), for servers that send them
#   with Content-Encoding (tools/web/serve.sh does); -DCOMPRESS=OFF leaves
#   them out (a quick redeploy, as the browser test makes).
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${WWW}")
  message(FATAL_ERROR "finish.cmake: WWW (\"${WWW}\") is not a folder")
endif()
get_filename_component(WWW "${WWW}" ABSOLUTE)
set(template "${CMAKE_CURRENT_LIST_DIR}/sw.js")

file(GLOB_RECURSE old LIST_DIRECTORIES false "${WWW}/*.gz" "${WWW}/*.br")
if(old)
  file(REMOVE ${old})
endif()

# What the page is: every file but the service worker itself. The icons
# that only installing uses are part of the build, but not kept offline:
# every visitor would download them once more.
set(install_only icons/icon-512.png icons/icon-maskable-512.png icons/apple-touch-icon.png)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${WWW}" "${WWW}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digests "")
set(names "'./'")
foreach(f IN LISTS files)
  file(SHA256 "${WWW}/${f}" digest)
  string(APPEND digests "${f} ${digest}\n")
  # index.html is the page itself, cached as ./
  if(NOT f STREQUAL "index.html" AND NOT f IN_LIST install_only)
    string(APPEND names ", '${f}'")
  endif()
endforeach()
# The worker's own code is part of what a build is.
file(SHA256 "${template}" digest)
string(APPEND digests "sw.js ${digest}\n")
string(SHA256 hash "${digests}")
string(SUBSTRING "${hash}" 0 16 PULLSHOT_WEB_HASH)
set(PULLSHOT_WEB_FILES "${names}")
configure_file("${template}" "${WWW}/sw.js" @ONLY)

if(DEFINED COMPRESS AND NOT COMPRESS)
  message(STATUS "Offline cache pullshot-${PULLSHOT_WEB_HASH}, no compressed copies")
  return()
endif()
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
list(APPEND files sw.js)
foreach(f IN LISTS files)
  set(in "${WWW}/${f}")
  file(SIZE "${in}" size)
  execute_process(COMMAND "${GZIP}" -9 -n -k -f "${in}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "finish.cmake: gzip failed on ${in}")
  endif()
  if(BROTLI)
    execute_process(COMMAND "${BROTLI}" -q 11 -k -f "${in}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "finish.cmake: brotli failed on ${in}")
    endif()
  endif()
  # Images and other packed files gain nothing: serve them as they are.
  foreach(ext gz br)
    if(EXISTS "${in}.${ext}")
      file(SIZE "${in}.${ext}" packed)
      math(EXPR limit "${size} * 95 / 100")
      if(packed GREATER limit)
        file(REMOVE "${in}.${ext}")
      endif()
    endif()
  endforeach()
endforeach()
message(STATUS "Offline cache pullshot-${PULLSHOT_WEB_HASH}")
