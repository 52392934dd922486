# One CTest run of a fuzz target: a fresh copy of its committed corpus in the
# build tree (the fuzzer adds to the copy, never to the repository), a
# bounded run on it, and the check that the run added inputs of new coverage
# to the corpus (its unit count after the seeds were read, "INITED ... corp:",
# against the count at the end, "DONE ... corp:"), which a target without
# coverage of the code it drives never does: reduced inputs are no new units.
# -DFUZZER=<program> -DCORPUS=<committed folder> -DSCRATCH=<folder> -DSECONDS=<n>
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(GLOB seeds ${CORPUS}/*)
if(seeds)
  file(COPY ${seeds} DESTINATION ${SCRATCH})
endif()
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -rss_limit_mb=4096 ${SCRATCH}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message("${out}")
  message(FATAL_ERROR "${FUZZER} failed (${result})")
endif()
string(REGEX MATCH "INITED cov: ([0-9]+) ft: [0-9]+ corp: ([0-9]+)/" inited "${out}")
set(cov_start ${CMAKE_MATCH_1})
set(corp_start ${CMAKE_MATCH_2})
string(REGEX MATCH "DONE +cov: ([0-9]+) ft: [0-9]+ corp: ([0-9]+)/" done "${out}")
set(cov_end ${CMAKE_MATCH_1})
set(corp_end ${CMAKE_MATCH_2})
string(REGEX MATCH "Done [0-9]+ runs in [0-9]+ second" runs "${out}")
message(STATUS "${runs}s; cov: ${cov_start} -> ${cov_end}; corpus units: ${corp_start} -> ${corp_end}")
if(NOT inited OR NOT done)
  message("${out}")
  message(FATAL_ERROR "${FUZZER}: no start or end statistics")
endif()
if(NOT corp_end GREATER corp_start)
  message(FATAL_ERROR "${FUZZER}: the corpus did not grow beyond its ${corp_start} units (cov ${cov_end})")
endif()
