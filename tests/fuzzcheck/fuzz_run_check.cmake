# The fuzz check (fuzz_run.cmake) against the stand-in fuzzer in each of its
# behaviours: which runs pass, which fail and with what.
# -DSCRIPT=<fuzz_run.cmake> -DSTANDIN=<standin_fuzzer.sh> -DWORK=<scratch folder>
cmake_minimum_required(VERSION 3.16)
set(corpus ${WORK}/corpus)
set(baseline ${WORK}/target.baseline)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${corpus} ${WORK}/empty)
file(WRITE ${corpus}/a "a")
file(WRITE ${corpus}/b "b")
file(WRITE ${corpus}/c "c")
file(WRITE ${baseline} "product_edges=110\n")   # floor 88 at 80 %

set(failures 0)
# run(<name> <behaviour> <pass|fail> <text the output must hold> [-D... of the check])
function(run name behaviour want text)
  set(ENV{K516_STANDIN} ${behaviour})
  execute_process(COMMAND ${CMAKE_COMMAND} -DFUZZER=${STANDIN} -DCORPUS=${corpus} -DSCRATCH=${WORK}/scratch
                          -DSECONDS=2 -DTIMEOUT=5 -DBASELINE=${baseline} ${ARGN} -P ${SCRIPT}
                  RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(r EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")   # messages come wrapped
  string(FIND "${flat}" "${text}" at)
  if(NOT got STREQUAL want OR at LESS 0)
    message("${name}: ${got}, expected ${want} with \"${text}\"; output:\n${out}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  else()
    message(STATUS "${name}: ${got}")
  endif()
endfunction()

run(grows grow pass "product edges: 100 (floor 88, 80 % of the baseline 110)")
run(does_not_grow flat fail "the corpus did not grow beyond its 3 units")
run(under_the_floor low fail "10 product edges covered, under the floor of 88")
run(only_support_edges blind fail "0 product edges covered, under the floor of 88")
run(seeds_not_taken seedless fail "were not taken (1 unit at start)")
run(no_corpus_folder grow fail "no corpus folder" -DCORPUS=${WORK}/missing)
run(empty_corpus_folder grow fail "no seeds in" -DCORPUS=${WORK}/empty)
run(crash crash fail "failed (1)")
run(no_baseline grow fail "no coverage baseline" -DBASELINE=${WORK}/missing.baseline)
run(floor_raised grow fail "100 product edges covered, under the floor of 104" -DFLOOR=95)

# The baseline mode writes the product edges of the run.
set(made ${WORK}/made.baseline)
run(baseline grow pass "wrote ${made}" -DMODE=baseline -DBASELINE=${made})
file(STRINGS ${made} line REGEX "^product_edges=")
if(NOT line STREQUAL "product_edges=100")
  message("baseline: \"${line}\" written, expected product_edges=100")
  math(EXPR failures "${failures} + 1")
endif()
run(baseline_blind blind fail "no product edges covered, no baseline written" -DMODE=baseline
    -DBASELINE=${WORK}/blind.baseline)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the fuzz check went wrong")
endif()
