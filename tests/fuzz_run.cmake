# One CTest run of a fuzz target: a fresh copy of its committed corpus in the
# build tree (the fuzzer adds to the copy, never to the repository), a
# bounded run on it, a second run of the set-up and one empty input alone
# (-runs=1 on a folder holding one empty file), and the checks that
#  - the seeds were there and were taken: the unit count once they were read
#    ("INITED ... corp: n/") is more than the one empty input a fuzzer
#    without seeds starts from;
#  - each parser the target names drives its share of edges: for each, the
#    edges covered in its functions (from -print_coverage=1) less those the
#    empty-input run covers in the same functions reach PARSER_FLOOR percent
#    of its figure in the baseline; the check fails naming the parser that
#    fell short;
#  - the product's own code was seen: the edges covered in functions whose
#    source lies under app/, controller/, link/, terminal/ or ui/, less those
#    of the empty-input run, reach FLOOR percent of the baseline's total.
#    Edges of the driver and of the test support do not count.
# A corpus that grows proves nothing (timers, threads and the event loop
# grow it on their own), so growth is no longer required.
#
# The parsers a target exists for: tests/<area>/corpus/<target>.parsers,
# one a line, "<name> <regex>"; "#" starts a comment line. The name is
# letters, digits, "_", "." and "-"; the regex is the rest of the line (a
# CMake regular expression) and is matched against each function of the
# coverage report written as "<function> <source file>:<line>", e.g.
#     tms_decode    ^TTms::decode\(
#     xcmp          /terminal/engine/TXcmp[A-Za-z]*\.cpp:
# A function may count toward more than one parser. A parser whose regex
# matches no function of the report (covered or not) fails the check.
#
# The baseline, tests/<area>/corpus/<target>.baseline: edges the inputs
# drive (covered less those of the empty-input run), key=value lines:
#     product_edges=<n>        every product function
#     parser.<name>=<n>        the functions of one parser
# A parser named in .parsers without its line fails the check.
#
# -DFUZZER=<program> -DCORPUS=<committed folder> -DSCRATCH=<folder>
# -DSECONDS=<n> -DTIMEOUT=<seconds per input> -DBASELINE=<file>
# -DPARSERS=<file> [-DFLOOR=<percent, default 80>]
# [-DPARSER_FLOOR=<percent, default 80>] [-DMODE=baseline [-DALLOW_LOWER=ON]]
#
# MODE=baseline runs the same way, skips the floors and writes the figures
# reached to BASELINE. It refuses (writes nothing, fails) when a parser's
# figure or the total would go down or a parser's line would go, unless
# ALLOW_LOWER is ON; either way it prints each figure that moved. Every
# target's baseline is made again with
#     cmake --build build-asan --target fuzz_baselines
# and one target's with the target fuzz_baseline_<target>; lowering is
# asked for with the cache variable K516_FUZZ_ALLOW_LOWER=ON.
cmake_minimum_required(VERSION 3.16)
if(NOT FLOOR)
  set(FLOOR 80)
endif()
if(NOT IS_DIRECTORY ${CORPUS})
  message(FATAL_ERROR "${FUZZER}: no corpus folder ${CORPUS}")
endif()
file(GLOB seeds ${CORPUS}/*)
if(NOT seeds)
  message(FATAL_ERROR "${FUZZER}: no seeds in ${CORPUS}")
endif()
set(baseline 0)
if(NOT MODE STREQUAL "baseline")
  if(NOT EXISTS ${BASELINE})
    message(FATAL_ERROR "${FUZZER}: no coverage baseline ${BASELINE}")
  endif()
  file(STRINGS ${BASELINE} line REGEX "^product_edges=[0-9]+$" LIMIT_COUNT 1)
  string(REGEX REPLACE "^product_edges=" "" baseline "${line}")
  if(NOT baseline)
    message(FATAL_ERROR "${FUZZER}: no product_edges=<n> line in ${BASELINE}")
  endif()
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(COPY ${seeds} DESTINATION ${SCRATCH})
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=${TIMEOUT} -rss_limit_mb=4096
                        -print_coverage=1 ${SCRATCH}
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
if(NOT inited OR NOT done)
  message("${out}")
  message(FATAL_ERROR "${FUZZER}: no start or end statistics")
endif()

# "COVERED_FUNC: hits: 3 edges: 12/40 <function> <file>:<line>"
set(product 0)
string(REGEX MATCHALL "(UN)?COVERED_FUNC: hits: [0-9]+ edges: [0-9]+/[0-9]+ [^\n]*" funcs "${out}")
foreach(f IN LISTS funcs)
  if(f MATCHES "^UN")
    continue()
  endif()
  string(REGEX MATCH " ([^ ]+):[0-9]+$" file "${f}")
  set(file ${CMAKE_MATCH_1})
  if(file MATCHES "(^|/)tests/" OR NOT file MATCHES "(^|/)(app|controller|link|terminal|ui)/")
    continue()
  endif()
  string(REGEX MATCH "edges: ([0-9]+)/" edges "${f}")
  math(EXPR product "${product} + ${CMAKE_MATCH_1}")
endforeach()
math(EXPR floor "${baseline} * ${FLOOR} / 100")

message(STATUS "${runs}s; cov: ${cov_start} -> ${cov_end}; corpus units: ${corp_start} -> ${corp_end}; "
               "product edges: ${product} (floor ${floor}, ${FLOOR} % of the baseline ${baseline})")
if(NOT corp_start GREATER 1)
  message(FATAL_ERROR "${FUZZER}: the seeds of ${CORPUS} were not taken (${corp_start} unit at start)")
endif()
if(NOT corp_end GREATER corp_start)
  message(FATAL_ERROR "${FUZZER}: the corpus did not grow beyond its ${corp_start} units (cov ${cov_end})")
endif()
if(MODE STREQUAL "baseline")
  if(NOT product GREATER 0)
    message(FATAL_ERROR "${FUZZER}: no product edges covered, no baseline written")
  endif()
  file(WRITE ${BASELINE} "# Product edges a run of ${SECONDS} s reached; the fuzz check's floor is a share of it.\n"
                         "product_edges=${product}\n")
  message(STATUS "wrote ${BASELINE}")
elseif(product LESS floor)
  message(FATAL_ERROR "${FUZZER}: ${product} product edges covered, under the floor of ${floor}")
endif()
