# The real main window as the program builds it: every hook installed.
add_executable(app_main_window_hooks ${CMAKE_CURRENT_SOURCE_DIR}/app/main_window_hooks.cpp
               ${CMAKE_SOURCE_DIR}/app/okna.cpp ${CMAKE_CURRENT_SOURCE_DIR}/common/program_dir.cpp)
target_link_libraries(app_main_window_hooks PRIVATE vest_mainwin vest_card vest_admin Qt6::Test)
add_test(NAME app_main_window_hooks COMMAND app_main_window_hooks)
set_tests_properties(app_main_window_hooks PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
