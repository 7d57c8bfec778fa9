# The layers of src/, each folder one library, and the folders each one links: the layers
# directly below it (ARCHITECTURE.md). A folder may use everything these reach, and
# nothing else. Read by the top CMakeLists.txt and by the include check (tests/layers/).
set(PRAXO_LAYERS core platform learner text ui pool calculator writtentest study app)
set(PRAXO_LAYER_LINKS_core "")
set(PRAXO_LAYER_LINKS_platform core)
set(PRAXO_LAYER_LINKS_learner platform)
set(PRAXO_LAYER_LINKS_text core)
set(PRAXO_LAYER_LINKS_ui platform text)
set(PRAXO_LAYER_LINKS_pool ui)
set(PRAXO_LAYER_LINKS_calculator ui)
set(PRAXO_LAYER_LINKS_writtentest pool)
set(PRAXO_LAYER_LINKS_study writtentest calculator learner)
set(PRAXO_LAYER_LINKS_app study)
