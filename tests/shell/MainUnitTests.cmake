# The main window and the start-up (included from this folder's list).
tf_add_gtest(test_mainunit
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/platform/TestSandbox.cpp
    ShellFixture.cpp
    MainUnitFixture.cpp
    MainUnit_test.cpp
    MainUnitProject_test.cpp
    MainUnitDamage_test.cpp
    MainUnitRecovery_test.cpp
    MainUnitDataBase_test.cpp
    MainUnitLock_test.cpp
    Startup_test.cpp
    $<$<TARGET_EXISTS:events>:${CMAKE_CURRENT_SOURCE_DIR}/MainUnitEvents_test.cpp>
    $<$<TARGET_EXISTS:events>:${CMAKE_CURRENT_SOURCE_DIR}/MainUnitViews_test.cpp>
    $<$<TARGET_EXISTS:events>:${CMAKE_CURRENT_SOURCE_DIR}/ProjectCheck_test.cpp>
    $<$<TARGET_EXISTS:events>:${CMAKE_CURRENT_SOURCE_DIR}/ProjectFind_test.cpp>
  LIBS shellmain Qt6::Test)

# Every window's accessibility tree, walked for unnamed fields.
if(TARGET events)
  tf_add_gtest(test_accessible_names
    SOURCES
      ${CMAKE_SOURCE_DIR}/tests/platform/TestSandbox.cpp
      ShellFixture.cpp
      MainUnitFixture.cpp
      AccessibleNames_test.cpp
    LIBS shellmain events Qt6::Test)
  target_include_directories(test_accessible_names PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform
                             ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(test_accessible_names PRIVATE TF_SANDBOX_DIR="${TF_SANDBOX}")
endif()
target_include_directories(test_mainunit PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(test_mainunit PRIVATE TF_SANDBOX_DIR="${TF_SANDBOX}")
# The second-instance test starts the real program; the database test reads back with tfdata.
add_dependencies(test_mainunit Taleforge tfdata)
target_compile_definitions(test_mainunit PRIVATE TF_TFDATA="$<TARGET_FILE:tfdata>")

# Not a test: the main window with a painted map, the splash and the about box as pictures
# (run under Xvfb; see docs/screenshots/).
add_executable(mainunit_screenshot MainUnitScreenshot.cpp ShellFixture.cpp MainUnitFixture.cpp)
target_link_libraries(mainunit_screenshot PRIVATE shellmain Qt6::Test)
target_include_directories(mainunit_screenshot PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(mainunit_screenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# Not a test: "Comprobar proyecto" on a small project with problems, as a picture (under Xvfb).
if(TARGET events)
  add_executable(projectcheck_screenshot ProjectCheckScreenshot.cpp)
  target_link_libraries(projectcheck_screenshot PRIVATE shellmain)
  set_target_properties(projectcheck_screenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The same for "Buscar en el Proyecto": results with their matches, and a replace's preview.
  add_executable(projectfind_screenshot ProjectFindScreenshot.cpp)
  target_link_libraries(projectfind_screenshot PRIVATE shellmain)
  set_target_properties(projectfind_screenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
