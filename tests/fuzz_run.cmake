# One CTest run of a fuzz target: a fresh copy of its committed corpus in the
# build tree (the fuzzer adds to the copy, never to the repository), a
# bounded run on it, a second run of the set-up and one input that feeds
# nothing (-runs=1 on a folder holding only SETUP_INPUT), and the checks that
#  - the seeds were there and were taken: the unit count once they were read
#    ("INITED ... corp: n/") is more than the one empty input a fuzzer
#    without seeds starts from;
#  - each parser the target names drives its share of edges: for each, the
#    edges covered in its functions (from -print_coverage=1) less those the
#    set-up run covers in the same functions reach PARSER_FLOOR percent
#    of its figure in the baseline; the check fails naming the parser that
#    fell short;
#  - the product's own code was seen: the edges covered in functions whose
#    source lies under app/, controller/, link/, terminal/ or ui/, less those
#    of the set-up run, reach FLOOR percent of the baseline's total. Edges of
#    the driver and of the test support do not count.
# libFuzzer skips an empty input and records no coverage of its own first
# empty call, so the set-up run stands in one byte each body takes as
# nothing: SETUP_INPUT, default "*" (0x2A: the USB target's device check on
# the controller's own replies, the panel target's PTT step on no channel,
# an input too short for the network targets, an empty configuration file).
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
# drive (covered less those of the set-up run), key=value lines:
#     product_edges=<n>        every product function
#     parser.<name>=<n>        the functions of one parser
# A parser named in .parsers without its line fails the check.
#
# -DFUZZER=<program> -DCORPUS=<committed folder> -DSCRATCH=<folder>
# -DSECONDS=<n> -DTIMEOUT=<seconds per input> -DBASELINE=<file>
# -DPARSERS=<file> [-DFLOOR=<percent, default 80>]
# [-DPARSER_FLOOR=<percent, default 80>] [-DSETUP_INPUT=<text, default *>]
# [-DMODE=baseline [-DALLOW_LOWER=ON]]
#
# MODE=baseline replays the seeds alone (-runs=0), skips the floors and
# writes the figures reached to BASELINE. It refuses (writes nothing, fails) when a parser's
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
if(NOT PARSER_FLOOR)
  set(PARSER_FLOOR 80)
endif()
if(NOT IS_DIRECTORY ${CORPUS})
  message(FATAL_ERROR "${FUZZER}: no corpus folder ${CORPUS}")
endif()
file(GLOB seeds ${CORPUS}/*)
if(NOT seeds)
  message(FATAL_ERROR "${FUZZER}: no seeds in ${CORPUS}")
endif()

# The parsers: re_<name> holds each one's regex.
if(NOT EXISTS "${PARSERS}")
  message(FATAL_ERROR "${FUZZER}: no parser list ${PARSERS}")
endif()
set(parsers)
file(STRINGS ${PARSERS} lines)
foreach(l IN LISTS lines)
  if(l MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT l MATCHES "^([A-Za-z0-9_.-]+)[ \t]+(.*[^ \t])[ \t]*$")
    message(FATAL_ERROR "${PARSERS}: \"${l}\" is not \"<name> <regex>\"")
  endif()
  if(CMAKE_MATCH_1 IN_LIST parsers)
    message(FATAL_ERROR "${PARSERS}: parser ${CMAKE_MATCH_1} named twice")
  endif()
  list(APPEND parsers ${CMAKE_MATCH_1})
  set(re_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
if(NOT parsers)
  message(FATAL_ERROR "${PARSERS}: names no parser")
endif()

# The baseline's figures: base_product and base_<parser>, base_parsers.
macro(read_baseline)
  set(base_product "")
  set(base_parsers)
  file(STRINGS ${BASELINE} lines REGEX "^(product_edges|parser\\.[A-Za-z0-9_.-]+)=[0-9]+$")
  foreach(l IN LISTS lines)
    string(REGEX MATCH "^([^=]+)=([0-9]+)$" kv "${l}")
    set(key ${CMAKE_MATCH_1})
    set(value ${CMAKE_MATCH_2})
    if(key STREQUAL "product_edges")
      set(base_product ${value})
    else()
      string(REGEX REPLACE "^parser\\." "" p "${key}")
      list(APPEND base_parsers ${p})
      set(base_${p} ${value})
    endif()
  endforeach()
endmacro()
if(NOT MODE STREQUAL "baseline")
  if(NOT EXISTS ${BASELINE})
    message(FATAL_ERROR "${FUZZER}: no coverage baseline ${BASELINE}")
  endif()
  read_baseline()
  if(base_product STREQUAL "")
    message(FATAL_ERROR "${FUZZER}: no product_edges=<n> line in ${BASELINE}")
  endif()
  foreach(p IN LISTS parsers)
    if(NOT p IN_LIST base_parsers)
      message(FATAL_ERROR "${FUZZER}: no parser.${p}=<n> line in ${BASELINE}; remake the baseline")
    endif()
  endforeach()
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(COPY ${seeds} DESTINATION ${SCRATCH})
# A baseline holds what the seeds alone drive, which every run replays
# first: edges a timed run happens on would make floors a later run may miss.
if(MODE STREQUAL "baseline")
  set(length -runs=0)
else()
  set(length -max_total_time=${SECONDS})
endif()
execute_process(COMMAND ${FUZZER} ${length} -timeout=${TIMEOUT} -rss_limit_mb=4096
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

# The set-up and one input that feeds nothing.
if(NOT SETUP_INPUT)
  set(SETUP_INPUT "*")
endif()
set(setup_dir ${SCRATCH}-setup)
file(REMOVE_RECURSE ${setup_dir})
file(WRITE ${setup_dir}/setup "${SETUP_INPUT}")
execute_process(COMMAND ${FUZZER} -runs=1 -timeout=${TIMEOUT} -rss_limit_mb=4096 -print_coverage=1 ${setup_dir}
                RESULT_VARIABLE result OUTPUT_VARIABLE setup_out ERROR_VARIABLE setup_out)
if(NOT result EQUAL 0)
  message("${setup_out}")
  message(FATAL_ERROR "${FUZZER} failed on the set-up input (${result})")
endif()

# "COVERED_FUNC: hits: 3 edges: 12/40 <function> <file>:<line>"
set(func_line "(UN)?COVERED_FUNC: hits: [0-9]+ edges: [0-9]+/[0-9]+ [^\n]*")
macro(func_fields f)
  string(REGEX MATCH "edges: ([0-9]+)/[0-9]+ (.*)$" _ "${f}")
  set(edges ${CMAKE_MATCH_1})
  set(text "${CMAKE_MATCH_2}")
  string(REGEX MATCH " ([^ ]+):[0-9]+$" _ "${text}")
  set(file "${CMAKE_MATCH_1}")
  set(product_func TRUE)
  if(file MATCHES "(^|/)tests/" OR NOT file MATCHES "(^|/)(app|controller|link|terminal|ui)/")
    set(product_func FALSE)
  endif()
endmacro()

# setup_<md5 of the function> holds the edges the set-up run covers.
set(setup 0)
string(REGEX MATCHALL "COVERED_FUNC: hits: [0-9]+ edges: [0-9]+/[0-9]+ [^\n]*" funcs "${setup_out}")
foreach(f IN LISTS funcs)
  func_fields("${f}")
  string(MD5 key "${text}")
  set(setup_${key} ${edges})
  if(product_func)
    math(EXPR setup "${setup} + ${edges}")
  endif()
endforeach()

# Edges each function's inputs drive: covered in the run less set-up.
set(product 0)
foreach(p IN LISTS parsers)
  set(got_${p} 0)
  set(seen_${p} FALSE)
endforeach()
string(REGEX MATCHALL "${func_line}" funcs "${out}")
foreach(f IN LISTS funcs)
  func_fields("${f}")
  if(f MATCHES "^COVERED")
    string(MD5 key "${text}")
    if(DEFINED setup_${key})
      math(EXPR edges "${edges} - ${setup_${key}}")
      if(edges LESS 0)
        set(edges 0)
      endif()
    endif()
  endif()
  foreach(p IN LISTS parsers)
    if(text MATCHES "${re_${p}}")
      set(seen_${p} TRUE)
      math(EXPR got_${p} "${got_${p}} + ${edges}")
    endif()
  endforeach()
  if(product_func)
    math(EXPR product "${product} + ${edges}")
  endif()
endforeach()

message(STATUS "${runs}s; cov: ${cov_start} -> ${cov_end}; corpus units: ${corp_start} -> ${corp_end}; "
               "set-up product edges: ${setup}")
if(NOT corp_start GREATER 1)
  message(FATAL_ERROR "${FUZZER}: the seeds of ${CORPUS} were not taken (${corp_start} unit at start)")
endif()
# Fails naming, in list order, each parser whose <var>_<parser> is false
# (FALSE, 0): "<fuzzer>: parser(s) <names> <what>".
function(fail_parsers_without var what)
  set(failing)
  foreach(p IN LISTS parsers)
    if(NOT ${var}_${p})
      list(APPEND failing ${p})
    endif()
  endforeach()
  if(failing)
    string(REPLACE ";" ", " failing "${failing}")
    message(FATAL_ERROR "${FUZZER}: parser(s) ${failing} ${what}")
  endif()
endfunction()
fail_parsers_without(seen "of ${PARSERS} match no function of the coverage report")

if(MODE STREQUAL "baseline")
  if(NOT product GREATER 0)
    message(FATAL_ERROR "${FUZZER}: no product edges covered, no baseline written")
  endif()
  # got_<parser> is never below 0: false only at 0.
  fail_parsers_without(got "drove no edges, no baseline written")
  # What moves, against the baseline there is.
  set(base_product "")
  set(base_parsers)
  if(EXISTS ${BASELINE})
    read_baseline()
  endif()
  set(moved)
  set(lowered)
  macro(compare key old new)
    if(NOT "${old}" STREQUAL "${new}")
      if("${old}" STREQUAL "")
        list(APPEND moved "${key}: (none) -> ${new}")
      elseif("${new}" STREQUAL "")
        list(APPEND moved "${key}: ${old} -> (gone)")
        list(APPEND lowered ${key})
      else()
        list(APPEND moved "${key}: ${old} -> ${new}")
        if(${new} LESS ${old})
          list(APPEND lowered ${key})
        endif()
      endif()
    endif()
  endmacro()
  compare(product_edges "${base_product}" ${product})
  foreach(p IN LISTS parsers)
    compare(parser.${p} "${base_${p}}" ${got_${p}})
  endforeach()
  foreach(p IN LISTS base_parsers)
    if(NOT p IN_LIST parsers)
      compare(parser.${p} "${base_${p}}" "")
    endif()
  endforeach()
  foreach(m IN LISTS moved)
    message(STATUS "moved ${m}")
  endforeach()
  if(NOT moved)
    message(STATUS "no figure moved")
  endif()
  if(lowered AND NOT ALLOW_LOWER)
    string(REPLACE ";" ", " lowered "${lowered}")
    message(FATAL_ERROR "${FUZZER}: ${lowered} would go down, ${BASELINE} not written; "
                        "to lower it on purpose remake it with -DK516_FUZZ_ALLOW_LOWER=ON")
  endif()
  get_filename_component(list_name ${PARSERS} NAME)
  string(CONCAT content "# Edges the seeds drive: covered less those of the set-up and one input that feeds nothing.\n"
         "# The fuzz check's floors are shares of them; the parsers are in ${list_name}.\n"
         "product_edges=${product}\n")
  foreach(p IN LISTS parsers)
    string(APPEND content "parser.${p}=${got_${p}}\n")
  endforeach()
  file(WRITE ${BASELINE} "${content}")
  message(STATUS "wrote ${BASELINE}")
  return()
endif()

set(short)
foreach(p IN LISTS parsers)
  math(EXPR floor "${base_${p}} * ${PARSER_FLOOR} / 100")
  message(STATUS "parser ${p}: ${got_${p}} edges (floor ${floor}, ${PARSER_FLOOR} % of ${base_${p}})")
  if(got_${p} LESS floor)
    list(APPEND short "parser ${p} drove ${got_${p}} edges, under its floor of ${floor}")
  endif()
endforeach()
math(EXPR floor "${base_product} * ${FLOOR} / 100")
message(STATUS "product edges: ${product} (floor ${floor}, ${FLOOR} % of the baseline ${base_product})")
if(product LESS floor)
  list(APPEND short "${product} product edges covered, under the floor of ${floor}")
endif()
if(short)
  string(REPLACE ";" "; " short "${short}")
  message(FATAL_ERROR "${FUZZER}: ${short}")
endif()
