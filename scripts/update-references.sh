#!/usr/bin/env bash
# Regenerates the checked-in reference pictures (tests/support/ReferencePicture) from the current build, on
# purpose: run it after a change meant to alter what is drawn, look at the new pictures, commit them with it.
set -euo pipefail
cd "$(dirname "$0")/.."
make build JOBS="${JOBS:-$(nproc)}"
# Every test that compares with a reference writes its picture first while this is set.
(cd build && QEL_UPDATE_REFERENCES=1 ctest -j "${JOBS:-$(nproc)}" --output-on-failure)
git status --short -- '*/reference/*.png'
