# The game for the browser, without windows: used by tfdata web and by the pack dialog.
if(TARGET script AND TARGET platformcore)
  add_library(webexport STATIC WebExport.cpp WebExport.h WebMusic.cpp WebMusic.h)
  target_include_directories(webexport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  # The browser has no MIDI synthesiser: the export renders the music with ours.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(WEBEXPORT_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
  target_link_libraries(webexport PUBLIC script platformcore storage
    PRIVATE sound PkgConfig::WEBEXPORT_SNDFILE)
  tf_forbid_qt(webexport)
endif()
