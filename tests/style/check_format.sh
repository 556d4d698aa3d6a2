#!/usr/bin/env bash
# Fails on any C or C++ source of the project that clang-format would change, naming each one.
# Usage: check_format.sh SOURCE_DIR
set -euo pipefail
src="$1"
format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$format" >/dev/null; then
  echo "$format is not installed (./test installs it)" >&2
  exit 1
fi
cd "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort)
fi
if [ "${#files[@]}" -eq 0 ]; then
  echo "no sources found under $src" >&2
  exit 1
fi
unformatted=()
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  "$format" --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ "${#unformatted[@]}" -gt 0 ]; then
  echo "Not formatted with the project's .clang-format (run scripts/format):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "${#files[@]} sources formatted"
