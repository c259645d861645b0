#!/usr/bin/env bash
# Fails when a C++ file under src/, tests/, bench/ or tools/ differs from what clang-format makes of it with
# the project's .clang-format. Fix one with: clang-format -i <file>   (or only your changed lines:
# git clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' 'tools/*.h' 'tools/*.cpp')
said=$(mktemp)
trap 'rm -f "$said"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$said"; then
  grep -E '^[^ ].*: (error|warning):' "$said" | cut -d: -f1 | sort -u | sed 's/^/❌ not formatted: /'
  exit 1
fi
echo "✅ format: ${#files[@]} files follow .clang-format"
