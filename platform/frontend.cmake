# The front end on SDL2: window, drawing, input, sound, URL opening and the
# save location, each backend in an sdl/ folder beside the interface it
# implements, and the frame loop and session that tie them together in
# app/sdl. Only the pullshot program, its benchmarks and the front end's own
# tests link it; the engine and the game stay free of SDL.
file(GLOB frontend_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*/sdl/*.cpp)
add_library(pullshot_frontend STATIC ${frontend_SOURCES})
target_link_libraries(pullshot_frontend PUBLIC pullshot_platform SDL2::SDL2 SDL2_image::SDL2_image
                      SDL2_mixer::SDL2_mixer)
# libpng, when there, reads large sprites a row at a time (see PngStream.h);
# without it SDL_image reads them whole.
find_package(PNG QUIET)
if(PNG_FOUND)
  target_link_libraries(pullshot_frontend PRIVATE PNG::PNG)
  target_compile_definitions(pullshot_frontend PRIVATE PULLSHOT_HAVE_LIBPNG=1)
endif()
