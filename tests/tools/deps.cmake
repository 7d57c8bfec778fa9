# Printer-stream renderer tests: the library, and the command they run.
target_link_libraries(test_tools PRIVATE praxo_printrender)
add_dependencies(test_tools praxo-print)
target_compile_definitions(test_tools PRIVATE PRAXO_PRINT_EXE="$<TARGET_FILE:praxo-print>")
# Pool importer tests: the library, and the command they run.
target_link_libraries(test_tools PRIVATE praxo_poolimport)
add_dependencies(test_tools praxo-pool)
target_compile_definitions(test_tools PRIVATE PRAXO_POOL_EXE="$<TARGET_FILE:praxo-pool>")
