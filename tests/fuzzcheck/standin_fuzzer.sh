#!/bin/sh
# A stand-in for a libFuzzer target: prints the statistics and the
# -print_coverage=1 report a real run would, as K516_STANDIN says:
#   grow   the seeds taken, two units added, product and support edges
#   flat   the seeds taken, nothing added
#   low    as grow, but few product edges
#   blind  as grow, but all edges in the driver and the test support
#   seedless  the seeds not taken: one unit at start
#   crash  a crash report and exit 1
# The last argument is the corpus folder.
for corpus; do :; done
units=$(ls "$corpus" | wc -l)
case $K516_STANDIN in
  seedless) start=1 ;;
  *) start=$units ;;
esac
end=$((start + 2))
[ "$K516_STANDIN" = flat ] && end=$start
if [ "$K516_STANDIN" = crash ]; then
  echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow" >&2
  exit 1
fi
echo "INFO: Seed: 1" >&2
echo "#$units	INITED cov: 40 ft: 50 corp: $start/100b exec/s: 0 rss: 30Mb" >&2
echo "#900	DONE   cov: 60 ft: 80 corp: $end/180b lim: 4 exec/s: 450 rss: 31Mb" >&2
echo "Done 900 runs in 2 second(s)" >&2
echo "COVERAGE:"
case $K516_STANDIN in
  low)
    echo "COVERED_FUNC: hits: 4 edges: 10/40 TDevFoo::bar(int) const /src/link/TDevFoo.cpp:10" ;;
  blind) ;;
  *)
    echo "COVERED_FUNC: hits: 4 edges: 30/40 TDevFoo::bar(int) const /src/link/TDevFoo.cpp:10"
    echo "  UNCOVERED_PC: /src/link/TDevFoo.cpp:12"
    echo "COVERED_FUNC: hits: 9 edges: 70/80 TNetBaz::baz()::\$_0::operator()() const /src/terminal/engine/TNetBaz.cpp:7" ;;
esac
echo "COVERED_FUNC: hits: 9 edges: 500/500 fuzzBody(unsigned char const*, unsigned long) /src/tests/support/TBody.cpp:3"
echo "COVERED_FUNC: hits: 2 edges: 20/20 QString::size() const /usr/include/x86_64-linux-gnu/qt5/QtCore/qstring.h:200"
echo "UNCOVERED_FUNC: hits: 0 edges: 0/60 TApp::never() /src/app/TApp.cpp:5"
