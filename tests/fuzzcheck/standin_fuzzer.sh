#!/bin/sh
# A stand-in for a libFuzzer target: prints the statistics and the
# -print_coverage=1 report a real run would, as K516_STANDIN says. Parsers
# foo (TDevFoo::bar) and baz (TNetBaz.cpp); the set-up covers TApp::start
# and a little of baz in every run, the set-up run (-runs=1) only that.
#   grow   the seeds taken, two units added, foo and baz driven
#   flat   the seeds taken, nothing added
#   low    as grow, but few product edges
#   blind  as grow, but all edges in the driver and the test support
#   cut    foo nearly blind, other product edges keep the total up
#   idle   the body feeds nothing: the set-up and a timer
#   setup  the run covers what the set-up run covers and no more
#   seedless  the seeds not taken: one unit at start
#   crash  a crash report and exit 1
#   setupcrash  as grow, but the set-up run crashes
# -runs=0 replays the seeds alone. The last argument is the corpus folder.
setup=false
replay=false
for corpus; do
  [ "$corpus" = -runs=1 ] && setup=true
  [ "$corpus" = -runs=0 ] && replay=true
done
units=$(ls "$corpus" | wc -l)
case $K516_STANDIN in
  seedless) start=1 ;;
  *) start=$units ;;
esac
end=$((start + 2))
if $setup || [ "$K516_STANDIN" = flat ]; then
  end=$start
fi
if [ "$K516_STANDIN" = crash ] || { $setup && [ "$K516_STANDIN" = setupcrash ]; }; then
  echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow" >&2
  exit 1
fi
echo "INFO: Seed: 1" >&2
echo "#$units	INITED cov: 40 ft: 50 corp: $start/100b exec/s: 0 rss: 30Mb" >&2
echo "#900	DONE   cov: 60 ft: 80 corp: $end/180b lim: 4 exec/s: 450 rss: 31Mb" >&2
if $replay; then
  echo "Done $units runs in 2 second(s)" >&2
else
  echo "Done 900 runs in 2 second(s)" >&2
fi

# func <covered> <of> <function and place>
func() {
  if [ "$1" = 0 ]; then
    echo "UNCOVERED_FUNC: hits: 0 edges: 0/$2 $3"
  else
    echo "COVERED_FUNC: hits: 4 edges: $1/$2 $3"
  fi
}
foo=0 baz=10 qux=0 timer=0 win=0
if $setup; then
  [ "$K516_STANDIN" = setup ] && win=100
else
  case $K516_STANDIN in
    low) foo=10 ;;
    blind) baz=0 ;;
    cut) foo=5 baz=80 qux=30 ;;
    idle) timer=95 ;;
    setup) win=100 ;;
    *) foo=30 baz=80 ;;
  esac
fi
echo "COVERAGE:"
if [ "$K516_STANDIN" = blind ]; then
  func 0 50 "TApp::start() /src/app/TApp.cpp:20"
else
  func 50 50 "TApp::start() /src/app/TApp.cpp:20"
fi
func $foo 40 "TDevFoo::bar(int) const /src/link/TDevFoo.cpp:10"
[ $foo = 0 ] || echo "  UNCOVERED_PC: /src/link/TDevFoo.cpp:12"
func $baz 90 "TNetBaz::baz()::\$_0::operator()() const /src/terminal/engine/TNetBaz.cpp:7"
func $qux 30 "TNetQux::tick() /src/terminal/engine/TNetQux.cpp:3"
func $timer 100 "TDevTimer::tick() /src/link/TDevTimer.cpp:9"
func $win 100 "WUiWin::show() /src/ui/WUiWin.cpp:4"
echo "COVERED_FUNC: hits: 9 edges: 500/500 fuzzBody(unsigned char const*, unsigned long) /src/tests/support/TBody.cpp:3"
echo "COVERED_FUNC: hits: 2 edges: 20/20 QString::size() const /usr/include/x86_64-linux-gnu/qt5/QtCore/qstring.h:200"
echo "UNCOVERED_FUNC: hits: 0 edges: 0/60 TApp::never() /src/app/TApp.cpp:5"
