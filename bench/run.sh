#!/usr/bin/env bash
# Runs every benchmark against the build in $TARNWICK_BUILD_DIR and prints a summary table.
# The figures are for reading: missing a target does not fail the run, a benchmark that could
# not run does. Takes a few minutes. Without a display it starts itself under xvfb-run.
#
#   TARNWICK_BUILD_DIR=build bench/run.sh        (or: make bench)
# Knobs: BENCH_STARTUP_RUNS (10), BENCH_IDLE_SECONDS (60).
set -uo pipefail
cd "$(dirname "$0")/.."

if [ -z "${TARNWICK_BUILD_DIR:-}" ]; then
  echo "run.sh: set TARNWICK_BUILD_DIR to the CMake build folder" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
build=$(cd "$TARNWICK_BUILD_DIR" && pwd)
export TARNWICK_BUILD_DIR=$build
for program in tarnwick-box bench/bare_window bench/first_paint bench/document_store_bench \
  bench/product_store_bench bench/customer_store_bench bench/backup_bench bench/team_store_bench; do
  if [ ! -x "$build/$program" ]; then
    echo "run.sh: $build/$program is missing: cmake --build $build --target benchmarks" >&2
    exit 2
  fi
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()
bench() {
  local name=$1
  shift
  echo "== $name"
  if ! node "$@" 2>&1 | tee -a "$log"; then failed+=("$name"); fi
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
bench startup bench/startup.mjs --runs "${BENCH_STARTUP_RUNS:-10}"
bench round-trip bench/round_trip.mjs
bench memory bench/memory.mjs --idle "${BENCH_IDLE_SECONDS:-60}"
bench customer-list bench/customer_list.mjs
bench document-export bench/document_export.mjs
bench products-page bench/products_page.mjs
bench document-lines bench/document_lines.mjs
bench lookup-search bench/lookup_search.mjs
bench editor-pickers bench/editor_pickers.mjs
native() {  # the store benchmarks print their own tables
  local name=$1
  echo "== $name"
  if ! "$build/bench/$name"; then failed+=("$name"); fi
}
native document_store_bench
native product_store_bench
native customer_store_bench
native backup_bench
native team_store_bench
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# figure lines: "figure <key> <value> <unit>".
value() { awk -v key="$1" '$1 == "figure" && $2 == key { print $3 }' "$log" | tail -n 1; }
row() {  # label, key, unit, target (a bound to stay at or under; empty for none), ">=" to reach it
  local figure
  figure=$(value "$2")
  local verdict="" bound=${5:-<=}
  if [ -n "$4" ] && [ -n "$figure" ] && [ "$figure" != "n/a" ]; then
    verdict=$(awk -v v="$figure" -v t="$4" -v b="$bound" \
      'BEGIN { print ((b == ">=") ? (v >= t) : (v <= t)) ? "met" : "missed" }')
  fi
  printf '%-44s %12s %-3s %10s  %s\n' "$1" "${figure:-n/a}" "$3" "${4:+$bound $4}" "$verdict"
}

echo
printf '%-44s %12s %-3s %10s  %s\n' "figure" "value" "" "target" ""
row "start-up to first paint, product (median)" startup.product.paint ms ""
row "start-up to first paint, bare (median)" startup.bare.paint ms ""
row "start-up ratio product/bare" startup.ratio x 1.15
row "bound call, sequential median" round_trip.sequential.median ms 0.25
row "bound call, sequential p99" round_trip.sequential.p99 ms 1.5
row "bound call, sequential block mean" round_trip.sequential.block_mean ms ""
row "bound call, method floor p99" round_trip.floor.p99 ms ""
row "1,000 concurrent bound calls, total" round_trip.concurrent.total ms ""
row "reference echo call, sequential median" round_trip.reference.sequential.median ms ""
row "reference echo call, sequential p99" round_trip.reference.sequential.p99 ms ""
row "reference echo call, block mean" round_trip.reference.sequential.block_mean ms ""
row "reference 1,000 concurrent echo calls" round_trip.reference.concurrent.total ms ""
row "idle Pss, product" memory.product.pss MB ""
row "idle Pss, bare" memory.bare.pss MB ""
row "idle Pss ratio product/bare" memory.ratio x 1.1
row "5,000 customers: open to rows shown" customers.open.median ms 500
row "5,000 customers: open, host processor" customers.open.host_processor ms ""
row "5,000 customers: open, renderer processor" customers.open.renderer_processor ms ""
row "5,000 customers: ListCustomers alone" customers.list_call ms ""
row "5,000 customers: ListCustomers, host processor" customers.list_call.host_processor ms ""
row "5,000 customers: ListCustomers in the host" customers.store.operation ms ""
row "5,000 customers: open, the first after start" customers.open.first ms ""
row "5,000 customers: open under Playwright (requests tracked)" customers.open.tracked ms ""
row "5,000 customers: ListCustomers, until the head" customers.list_call.head ms ""
row "5,000 customers: ListCustomers, body read" customers.list_call.body ms ""
row "5,000 customers: ListCustomers, body read under Playwright" customers.list_call.body_tracked ms ""
row "5,000 customers: ListCustomers, decoding" customers.list_call.decode ms ""
row "5,000 customers: ListCustomers, JSON.parse" customers.list_call.parse ms ""
row "5,000 customers: keystroke to list (median)" customers.keystroke.median ms 50
row "5,000 customers: keystroke to list (p90)" customers.keystroke.p90 ms ""
row "40-line packing list PDF, first (libs+font)" documents.pdf.first ms 1500
row "40-line packing list PDF, first, CPU time" documents.pdf.first_cpu ms ""
row "40-line packing list PDF, second" documents.pdf.second ms 500
row "40-line packing list PDF, later (median)" documents.pdf.later_median ms 500
row "40-line packing list PDF, later, CPU time" documents.pdf.later_cpu_median ms ""
row "40-line packing list PDF, 40 pictures" documents.pdf.pictures_size KiB ""
row "40-line packing list PDF, no pictures" documents.pdf.plain_size KiB 1024
row "50-line quotation workbook, first" documents.xlsx.first ms ""
row "50-line quotation workbook (median)" documents.xlsx.later_median ms 150
row "500 products × 20 assets: open to catalogue" products.open.median ms 1000
row "500 products: open, host processor" products.open.host_processor ms ""
row "500 products: open, renderer processor" products.open.renderer_processor ms ""
row "500 products: ListProducts alone" products.list_call ms ""
row "500 products: ListProducts, host processor" products.list_call.host_processor ms ""
row "500 products: ListProducts, until the head" products.list_call.head ms ""
row "500 products: ListProducts, body read" products.list_call.body ms ""
row "500 products: ListProducts, decoding" products.list_call.decode ms ""
row "500 products: ListProducts, JSON.parse" products.list_call.parse ms ""
row "500 products: switching products (median)" products.switch.median ms 50
row "500 products: switching products (p90)" products.switch.p90 ms ""
row "thumbnail calls at opening" products.thumbnails.open_calls n ""
row "thumbnail calls, first visit of a tab" products.thumbnails.first_tab_visit_calls n ""
row "thumbnail calls, tab switch when cached" products.thumbnails.cached_tab_switch_calls n 0
row "5,000 customers: search a key (median)" lookup_customer_keystroke_median ms 10
row "5,000 customers: search a key (p95)" lookup_customer_keystroke_p95 ms ""
row "5,000 customers: search a key, CPU time" lookup_customer_keystroke_cpu ms 10
row "5,000 customers: first key (search keys made)" lookup_customer_first_keystroke ms ""
row "5,000 customers: phone digits a key (median)" lookup_phone_keystroke_median ms 10
row "2,000 products: search a key (median)" lookup_product_keystroke_median ms 10
row "2,000 products: search a key (p95)" lookup_product_keystroke_p95 ms ""
row "2,000 products: search a key, CPU time" lookup_product_keystroke_cpu ms 10
row "editor buyer picker: key to options (median)" pickers.customer.keystroke.median ms ""
row "editor buyer picker: main-thread CPU a key" pickers.customer.keystroke.cpu ms ""
row "editor buyer picker: first key (reads the book)" pickers.customer.first_key ms ""
row "editor product picker: key to options (median)" pickers.product.keystroke.median ms ""
row "editor product picker: main-thread CPU a key" pickers.product.keystroke.cpu ms ""
row "200-line document: keystroke to totals (median)" documents.keystroke.median ms 16
row "200-line document: keystroke to totals (p90)" documents.keystroke.p90 ms ""
row "200-line document: main-thread CPU a key" documents.keystroke.cpu ms ""
row "50-line quotation workbook, CPU time" documents.xlsx.later_cpu_median ms ""
row "backup of 2 GB tenant / zip -1" backup.ratio_zip x 1.3
row "backup verification / sha256sum" backup.verify_ratio_sha256sum x 1.3
row "team ListDocuments 10,000 x 3: store/bare libpq" team.documents.list.ratio x 1.3
row "team SaveDocument new draft: store/bare libpq" team.documents.save_new.ratio x 1.3
row "team SaveDocument re-save: store/bare libpq" team.documents.resave.ratio x 1.3
row "team ListCustomers 5,000: store/bare libpq" team.customers.list_json.ratio x 1.3
row "team CustomerStore::list 5,000: store/bare libpq" team.customers.list.ratio x 1.3
row "team ListProducts 2,000 x 20: store/bare libpq" team.products.list.ratio x 1.3
row "team 20 seats: saves/s" team.seats.throughput.store /s 500 ">="
row "team 20 seats: saves/s, bare libpq/store" team.seats.throughput.ratio x 1.3
row "team 20 seats: save p99" team.seats.p99.store ms 50
row "team 20 seats: save p99, store/bare libpq" team.seats.p99.ratio x 1.3

if ((${#failed[@]})); then
  echo "run.sh: could not run: ${failed[*]}" >&2
  exit 1
fi
