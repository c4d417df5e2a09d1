# The real program driven from outside: single instance, headless start and end.
add_executable(app_test_program ${CMAKE_CURRENT_SOURCE_DIR}/app/test_program.cpp)
target_link_libraries(app_test_program PRIVATE Qt6::Test Qt6::Core)
target_compile_definitions(app_test_program PRIVATE VESTLN_EXE="$<TARGET_FILE:Vestln>")
add_dependencies(app_test_program Vestln)
add_test(NAME app_test_program COMMAND app_test_program)
set_tests_properties(app_test_program PROPERTIES TIMEOUT 300)

add_test(NAME app_xvfb_exit COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/xvfb_exit.sh $<TARGET_FILE:Vestln>)
set_tests_properties(app_xvfb_exit PROPERTIES TIMEOUT 120)
