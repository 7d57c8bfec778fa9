# Printer-stream renderer tests: the library, and the command they run.
target_link_libraries(test_tools PRIVATE praxo_printrender)
add_dependencies(test_tools praxo-print)
target_compile_definitions(test_tools PRIVATE PRAXO_PRINT_EXE="$<TARGET_FILE:praxo-print>")
# Pool importer tests: the library, and the command they run.
target_link_libraries(test_tools PRIVATE praxo_poolimport)
add_dependencies(test_tools praxo-pool)
target_compile_definitions(test_tools PRIVATE PRAXO_POOL_EXE="$<TARGET_FILE:praxo-pool>")
# Picture tool tests: the library, and the command they run.
target_link_libraries(test_tools PRIVATE praxo_picconvert)
add_dependencies(test_tools praxo-pic)
target_compile_definitions(test_tools PRIVATE PRAXO_PIC_EXE="$<TARGET_FILE:praxo-pic>")
# Figures from release PDFs: the tests draw small PDFs of their own with cairo.
pkg_check_modules(TEST_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf fontconfig)
target_link_libraries(test_tools PRIVATE PkgConfig::TEST_CAIRO)
# The runner every command's main() shares.
target_link_libraries(test_tools PRIVATE praxo_toolmain)
