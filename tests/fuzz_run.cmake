# One CTest run of a fuzz target: a fresh copy of its committed corpus in the
# build tree (the fuzzer adds to the copy, never to the repository), a
# bounded run on it, and the check that the run found new inputs, which a
# target without coverage of the code it drives never does.
# -DFUZZER=<program> -DCORPUS=<committed folder> -DSCRATCH=<folder> -DSECONDS=<n>
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(GLOB seeds ${CORPUS}/*)
if(seeds)
  file(COPY ${seeds} DESTINATION ${SCRATCH})
endif()
list(LENGTH seeds before)
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -rss_limit_mb=4096 ${SCRATCH}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result})")
endif()
file(GLOB grown ${SCRATCH}/*)
list(LENGTH grown after)
message(STATUS "corpus: ${before} seeds, ${after} after the run")
if(NOT after GREATER before)
  message(FATAL_ERROR "${FUZZER}: the corpus did not grow beyond its ${before} seeds")
endif()
