# The main window with its real list models and the real card, in one process.
add_executable(app_windows_daily_use ${CMAKE_CURRENT_SOURCE_DIR}/app/windows_daily_use.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/program_dir.cpp)
target_link_libraries(app_windows_daily_use PRIVATE vest_mainwin vest_card vest_admin Qt6::Test)
target_include_directories(app_windows_daily_use PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME app_windows_daily_use COMMAND app_windows_daily_use)
set_tests_properties(app_windows_daily_use PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VESTLN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  TIMEOUT 600)
