# The game for the browser, without windows: used by tfdata web and by the pack dialog.
if(TARGET script AND TARGET platformcore)
  add_library(webexport STATIC WebExport.cpp WebExport.h)
  target_include_directories(webexport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(webexport PUBLIC script platformcore storage)
  tf_forbid_qt(webexport)
endif()
