# The files the build lays out beside the program, read as the program reads them.
add_executable(app_test_prog_files ${CMAKE_CURRENT_SOURCE_DIR}/app/test_prog_files.cpp)
target_link_libraries(app_test_prog_files PRIVATE vest_mainwin Qt6::Test)
target_compile_definitions(app_test_prog_files PRIVATE
  VESTLN_PROG_DIR="${CMAKE_BINARY_DIR}/prog" VESTLN_SOURCE="${CMAKE_SOURCE_DIR}")
add_dependencies(app_test_prog_files Vestln)
add_test(NAME app_test_prog_files COMMAND app_test_prog_files)
set_tests_properties(app_test_prog_files PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
