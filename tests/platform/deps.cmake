# The renderer is checked against a real terminal emulator.
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
target_link_libraries(test_platform PRIVATE PkgConfig::VTERM)

# A framed screen that echoes key codes, for the end-to-end tests of the terminal
# layer (tests/e2e/test_terminal.sh finds it beside praxo).
add_executable(terminal-demo ${CMAKE_CURRENT_SOURCE_DIR}/platform/demo/terminal_demo.cpp)
target_link_libraries(terminal-demo PRIVATE praxo_all)
set_target_properties(terminal-demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
