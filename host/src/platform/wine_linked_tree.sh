#!/bin/sh
# Runs a Windows test program under Wine beside a tree with Unix links in it (the links Wine
# supports: it follows them without saying so), named to the program by PLIX_LINKED_TREE.
# Usage: wine_linked_tree.sh PROGRAM.exe [ARGUMENTS...]   (WINEPREFIX and the rest as for wine)
set -eu
root=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/plix-linked-XXXXXX")")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/inside" "$root/outside"
printf secret >"$root/outside/secret.txt"
ln -s "$root/outside" "$root/inside/folder-link"
ln -s "$root/outside/secret.txt" "$root/inside/file-link.txt"
PLIX_LINKED_TREE="Z:$(printf %s "$root" | tr / '\\')" wine "$@"
