# The real installer and uninstaller driven from outside, and the program they
# installed started from its desktop entry.
add_executable(app_setup_program ${CMAKE_CURRENT_SOURCE_DIR}/app/setup_program.cpp)
target_link_libraries(app_setup_program PRIVATE vest_testsupport)
target_include_directories(app_setup_program PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(app_setup_program PRIVATE
  VESTLN_SETUP="${CMAKE_BINARY_DIR}/installer/Setup_Vestln"
  VESTLN_PAYLOAD_DIR="${CMAKE_BINARY_DIR}/payload")
add_dependencies(app_setup_program vestln_installer)
add_test(NAME app_setup_program COMMAND app_setup_program)
set_tests_properties(app_setup_program PROPERTIES TIMEOUT 600)
