# Not a test: remakes the help's screenshots from the real program (see the source).
add_executable(help_screenshots ${CMAKE_SOURCE_DIR}/resources/help/make_screenshots.cpp)
target_link_libraries(help_screenshots PRIVATE vest_testsupport)
target_compile_definitions(help_screenshots PRIVATE VESTLN_SOURCE="${CMAKE_SOURCE_DIR}")
add_dependencies(help_screenshots Vestln)
