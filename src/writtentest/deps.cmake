# The written test renders its printer file to PDF with the printer-stream renderer
# (praxo_printrender, defined later by tools/praxo-print). The renderer itself links
# praxo_text, a member of the subsystem link group, so linking it below
# praxo_writtentest would make a dependency cycle with the group; it joins the group
# instead (the group is read at generate time, when the renderer exists).
list(APPEND PRAXO_LIBS praxo_printrender)
target_include_directories(praxo_writtentest PRIVATE ${CMAKE_SOURCE_DIR}/tools/praxo-print)
