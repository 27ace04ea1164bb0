# nt_library(NAME SOURCES... [LIBS ...]): a static library of one folder.
function(nt_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# nt_gtest(NAME SOURCES... LIBS ...): a GoogleTest suite registered with ctest.
function(nt_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  # Shared test helpers are included as "tests/...".
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    NT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    NT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    NT_APP_DIR="${NT_APP_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# nt_qtest(NAME SOURCES... LIBS ...): a Qt Test suite, run offscreen.
function(nt_qtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} Qt6::Test)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    NT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    NT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    NT_APP_DIR="${NT_APP_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# nt_app_program(TARGET): the executable lands in the application folder.
function(nt_app_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NT_APP_DIR})
endfunction()
