# The real program driven from outside: every tests/app/test_*.cpp starts the built
# Vestln from a copy of its program folder (tests/support/program_run).
file(GLOB _app_progs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/test_*.cpp)
foreach(_t ${_app_progs})
  get_filename_component(_n ${_t} NAME_WE)
  add_executable(app_${_n} ${_t})
  # vest_platform for the looks' colours a screenshot is read against.
  target_link_libraries(app_${_n} PRIVATE vest_testsupport vest_platform)
  target_include_directories(app_${_n} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(app_${_n} PRIVATE VESTLN_EXE="$<TARGET_FILE:Vestln>")
  add_dependencies(app_${_n} Vestln)
  add_test(NAME app_${_n} COMMAND app_${_n})
  set_tests_properties(app_${_n} PROPERTIES TIMEOUT 600
    ENVIRONMENT "VESTLN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endforeach()

