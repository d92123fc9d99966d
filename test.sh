#!/usr/bin/env bash
# Builds everything and runs every test. Tests of the real window and drawing run on a
# virtual X display with Mesa's software renderer. The loader tests and fuzz replays
# that read the public test suites take them from TORVANE_TESTDATA, else from
# ../shared/testdata beside the checkout; without them they are skipped (the last
# line says so), or fail with TORVANE_REQUIRE_TESTDATA=1.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd build
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)" --timeout 600 \
    | tee ctest.log || status=$?

# What was skipped, and the reason the tests gave (their output is in ctest's log).
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' ctest.log)
if [[ -z $skipped ]]; then
    echo "test.sh: nothing skipped"
else
    reasons=$(grep -ho 'the public test suites are missing: .*' Testing/Temporary/LastTest.log | sort -u |
              paste -sd ';' || true)
    echo "test.sh: $(wc -l <<<"$skipped") tests skipped ($(paste -sd ',' <<<"$skipped" | sed 's/,/, /g')):" \
        "${reasons:-see build/Testing/Temporary/LastTest.log}"
fi
exit "$status"
