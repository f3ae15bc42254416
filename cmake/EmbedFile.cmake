# embed_files(TARGET target FILES file... ) compiles each file into the target as
#   extern const unsigned char <symbol>[]; extern const unsigned long <symbol>_size;
# where <symbol> is "embedded_" + the file name with every non-identifier character as '_'.
function(embed_files)
  cmake_parse_arguments(E "" "TARGET" "FILES" ${ARGN})
  foreach(file IN LISTS E_FILES)
    get_filename_component(abs ${file} ABSOLUTE)
    get_filename_component(fname ${file} NAME)
    string(MAKE_C_IDENTIFIER "embedded_${fname}" symbol)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DSYMBOL=${symbol}
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFileRun.cmake
      DEPENDS ${abs} ${PROJECT_SOURCE_DIR}/cmake/EmbedFileRun.cmake
      VERBATIM)
    target_sources(${E_TARGET} PRIVATE ${out})
  endforeach()
endfunction()
