# The fuzz check (fuzz_run.cmake) against the stand-in fuzzer in each of its
# behaviours: which runs pass, which fail and with what.
# -DSCRIPT=<fuzz_run.cmake> -DSTANDIN=<standin_fuzzer.sh> -DWORK=<scratch folder>
cmake_minimum_required(VERSION 3.16)
set(corpus ${WORK}/corpus)
set(baseline ${WORK}/target.baseline)
set(parsers ${WORK}/target.parsers)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${corpus} ${WORK}/empty)
file(WRITE ${corpus}/a "a")
file(WRITE ${corpus}/b "b")
file(WRITE ${corpus}/c "c")
# Floors at 80 %: total 88, foo 28, baz 60.
set(figures "product_edges=110\nparser.foo=35\nparser.baz=75\n")
file(WRITE ${baseline} "# made by hand\n${figures}")
file(WRITE ${parsers} "# the stand-in's parsers\nfoo ^TDevFoo::bar\\(\n\nbaz   /terminal/engine/TNetBaz\\.cpp: \n")

set(failures 0)
# run(<name> <behaviour> <pass|fail> <text the output must hold> [-D... of the check])
function(run name behaviour want text)
  set(ENV{K516_STANDIN} ${behaviour})
  execute_process(COMMAND ${CMAKE_COMMAND} -DFUZZER=${STANDIN} -DCORPUS=${corpus} -DSCRATCH=${WORK}/scratch
                          -DSECONDS=2 -DTIMEOUT=5 -DBASELINE=${baseline} -DPARSERS=${parsers}
                          ${ARGN} -P ${SCRIPT}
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

# expect_file(<name> <file> <content>)
function(expect_file name file content)
  file(READ ${file} got)
  string(FIND "${got}" "${content}" at)
  if(at LESS 0)
    message("${name}: ${file} holds\n${got}\nexpected it to hold\n${content}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

run(grows grow pass "product edges: 100 (floor 88, 80 % of the baseline 110)")
run(parser_figures grow pass "parser baz: 70 edges (floor 60, 80 % of 75)")
run(set_up_edges_taken_off grow pass "set-up product edges: 60")
# Growth is no longer asked for: timers alone make a corpus grow.
run(does_not_grow flat pass "parser foo: 30 edges (floor 28, 80 % of 35)")
run(one_parser_cut cut fail "parser foo drove 5 edges, under its floor of 28")
run(one_parser_cut_total_kept cut fail "product edges: 105 (floor 88")
run(feeds_nothing idle fail "parser foo drove 0 edges, under its floor of 28; parser baz drove 0 edges, under its floor of 60")
run(set_up_edges_alone setup fail "0 product edges covered, under the floor of 88")
run(set_up_edges_alone_parsers setup fail "parser foo drove 0 edges")
run(parser_floor_raised grow fail "parser foo drove 30 edges, under its floor of 31" -DPARSER_FLOOR=90)
run(set_up_run_crash setupcrash fail "failed on the set-up input (1)")
run(under_the_floor low fail "10 product edges covered, under the floor of 88")
run(only_support_edges blind fail "0 product edges covered, under the floor of 88")
run(seeds_not_taken seedless fail "were not taken (1 unit at start)")
run(no_corpus_folder grow fail "no corpus folder" -DCORPUS=${WORK}/missing)
run(empty_corpus_folder grow fail "no seeds in" -DCORPUS=${WORK}/empty)
run(crash crash fail "failed (1)")
run(no_baseline grow fail "no coverage baseline" -DBASELINE=${WORK}/missing.baseline)
run(floor_raised grow fail "100 product edges covered, under the floor of 104" -DFLOOR=95)

# The parser list.
set(list_cases
    "no_parser_list\;\;no parser list"
    "no_parser_named\;# none\\n\;names no parser"
    "line_without_regex\;foo\\n\;is not \"<name> <regex>\""
    "parser_named_twice\;foo x\\nfoo y\\n\;parser foo named twice"
    "regex_matches_nothing\;foo ^TDevFoo::bar\\nbaz ^TGone::\\n\;parser(s) baz of"
    "parser_without_figure\;foo ^TDevFoo::bar\\nqux TNetQux\\n\;no parser.qux=<n> line")
foreach(c IN LISTS list_cases)
  list(GET c 0 name)
  list(GET c 1 content)
  list(GET c 2 text)
  set(list_file ${WORK}/${name}.parsers)
  if(content)
    string(REPLACE "\\n" "\n" content "${content}")
    file(WRITE ${list_file} "${content}")
  endif()
  run(${name} grow fail "${text}" -DPARSERS=${list_file})
endforeach()
file(WRITE ${WORK}/old.baseline "product_edges=110\n")
run(baseline_without_parser_lines grow fail "no parser.foo=<n> line in" -DBASELINE=${WORK}/old.baseline)

# The baseline mode writes the product edges of the run.
set(made ${WORK}/made.baseline)
run(baseline grow pass "wrote ${made}" -DMODE=baseline -DBASELINE=${made})
expect_file(baseline ${made} "product_edges=100\nparser.foo=30\nparser.baz=70\n")
run(baseline_replays_the_seeds grow pass "Done 3 runs in 2 second" -DMODE=baseline -DBASELINE=${made})
run(baseline_blind blind fail "no product edges covered, no baseline written" -DMODE=baseline
    -DBASELINE=${WORK}/blind.baseline)
run(baseline_parsers_blind idle fail "parser(s) foo, baz drove no edges, no baseline written" -DMODE=baseline
    -DBASELINE=${WORK}/blind.baseline)

# Remade, figures go up by themselves and down only with ALLOW_LOWER, and
# what moved is printed either way.
set(remade ${WORK}/remade.baseline)
file(WRITE ${remade} "product_edges=90\nparser.foo=20\nparser.baz=70\n")
run(baseline_raised grow pass "moved parser.foo: 20 -> 30" -DMODE=baseline -DBASELINE=${remade})
expect_file(baseline_raised ${remade} "product_edges=100\nparser.foo=30\nparser.baz=70\n")
run(baseline_unmoved grow pass "no figure moved" -DMODE=baseline -DBASELINE=${remade})
file(WRITE ${remade} "${figures}")
run(baseline_lowered_refused grow fail "product_edges, parser.foo, parser.baz would go down" -DMODE=baseline
    -DBASELINE=${remade})
run(baseline_lowered_refused_prints grow fail "moved parser.foo: 35 -> 30" -DMODE=baseline -DBASELINE=${remade})
expect_file(baseline_lowered_refused ${remade} "${figures}")
run(baseline_lowered_allowed grow pass "moved parser.baz: 75 -> 70" -DMODE=baseline -DBASELINE=${remade}
    -DALLOW_LOWER=ON)
expect_file(baseline_lowered_allowed ${remade} "product_edges=100\nparser.foo=30\nparser.baz=70\n")
file(WRITE ${remade} "product_edges=100\nparser.foo=30\nparser.baz=70\nparser.old=4\n")
run(baseline_parser_gone_refused grow fail "parser.old would go down" -DMODE=baseline -DBASELINE=${remade})
run(baseline_parser_gone_prints grow fail "moved parser.old: 4 -> (gone)" -DMODE=baseline -DBASELINE=${remade})

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the fuzz check went wrong")
endif()
