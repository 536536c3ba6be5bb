#!/usr/bin/env bash
# Fails listing every C++ file of the tree whose layout differs from what
# clang-format makes of it with the tree's .clang-format.
# usage: format_check.sh CLANG_FORMAT SOURCE_DIR
set -euo pipefail
clang_format=$1
cd "$2"
if ! command -v "$clang_format" >/dev/null; then
  echo "no $clang_format: the layout is not judged"
  exit 77
fi
# Another release lays some constructs out differently.
version=$("$clang_format" --version | grep -oE 'version [0-9]+' | cut -d' ' -f2)
if [[ $version != 14 ]]; then
  echo "clang-format $version, not 14: the layout is not judged"
  exit 77
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git work tree: no list of the tree's files"
  exit 77
fi
files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
unformatted=()
checked=0
for f in $files; do
  [[ -f $f ]] || continue  # deleted, not yet committed
  checked=$((checked + 1))
  if ! "$clang_format" --dry-run -Werror "$f" >/dev/null 2>&1; then
    unformatted+=("$f")
  fi
done
if [[ ${#unformatted[@]} -ne 0 ]]; then
  echo "Not laid out as .clang-format says (run: $clang_format -i FILE):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "$checked files laid out as .clang-format says"
