# The real editor on a display of its own (Xvfb): its map view and palette compared with
# `tfdata render` and the tile set's sheet, a pen stroke made with the mouse, and the start-up
# messages answered late. Each case gets its own X server.
find_program(TF_XVFB_RUN xvfb-run)
find_package(X11 REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
if(TF_XVFB_RUN AND TARGET X11::Xtst)
  tf_screen_grab_library()
  add_executable(test_editor_window
    EditorWindowDriver.cpp EditorWindowDriver.h
    EditorWindowFixture.cpp EditorWindowFixture.h
    ScreenMatch.cpp ScreenMatch.h
    EditorWindow_test.cpp
    EditorStartupMessages_test.cpp)
  target_link_libraries(test_editor_window PRIVATE platform tiles storage images tf_screen_grab
                        X11::Xtst Qt6::Widgets GTest::gtest_main)
  target_include_directories(test_editor_window PRIVATE ${CMAKE_SOURCE_DIR}/shell
                             ${CMAKE_SOURCE_DIR}/database)
  target_compile_definitions(test_editor_window PRIVATE
    TF_PROGRAM_DIR="${TF_PROGRAM_DIR}" TF_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TF_EDITOR_WINDOW_SANDBOX="${CMAKE_BINARY_DIR}/tests/editor-window")
  set_target_properties(test_editor_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(test_editor_window Taleforge tfdata)
  set(server 140)
  foreach(case
      EditorWindowTest.ANewProjectShowsItsMapAndPaletteAndAPenStrokeIsSaved
      EditorWindowTest.AReopenedProjectShowsAutotilesTheUpperLayerAndMoreThanOneZoom
      EditorWindowTest.TheSampleGameOpensWithItsVillageAndNoWarning
      EditorWindowTest.TheEditionMenuNamesTheStepAndTheKeysUndoAndRedoIt
      EditorStartupMessagesTest.TheDamagedFileWarning
      EditorStartupMessagesTest.TheFailedReopen
      EditorStartupMessagesTest.TheBattleTestRestore
      EditorStartupMessagesTest.RecoveringUnsavedWorkAnsweredYes
      EditorStartupMessagesTest.RecoveringUnsavedWorkAnsweredNo
      EditorStartupMessagesTest.ASecondStartBringsTheRunningEditorForwardOrSaysItRuns)
    # A server number of its own: parallel runs must not race for the same display.
    add_test(NAME test_editor_window.${case}
      COMMAND ${TF_XVFB_RUN} -a -n ${server} -s "-screen 0 1600x1000x24"
              $<TARGET_FILE:test_editor_window> --gtest_filter=${case})
    set_tests_properties(test_editor_window.${case} PROPERTIES TIMEOUT 240)
    math(EXPR server "${server} + 10")
  endforeach()
endif()
