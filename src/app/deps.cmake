# The program's version, from the project() line.
target_compile_definitions(praxo_app PRIVATE PRAXO_VERSION="${PROJECT_VERSION}")
