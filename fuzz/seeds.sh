#!/bin/sh
# Writes the large, hostile seeds of the fuzz targets into DIR/<target>/: the shapes that short
# random inputs never reach. Settings files with tens of thousands of objects or keys, within
# the size cap and over it, and a key repeated; listings of thousands of players of one name,
# with and without hidden characters; player lists of many entries, and of one account many
# times; key-value files of many keys, deep blocks and long escapes; console lines of many
# listings and of long chat.
#   fuzz/seeds.sh DIR
set -eu
dir=$1
mkdir -p "$dir/options" "$dir/parse_status" "$dir/player_list" "$dir/vdf" "$dir/console_lines"

awk 'BEGIN {
  printf "{\"columns\": {\"steam2\": true}, \"x\": [{}"
  for (i = 1; i < 200000; i++) printf ",{}"
  printf "]}"
}' >"$dir/options/many-objects.json"
awk 'BEGIN {
  printf "{\"columns\": {\"steam2\": true"
  for (i = 0; i < 80000; i++) printf ",\"%x\":0", i
  printf "}}"
}' >"$dir/options/many-keys.json"
awk 'BEGIN {
  printf "{\"columns\": {\"steam64\": ["
  for (i = 0; i < 20000; i++) printf "%s{\"k%d\": [%d]}", (i ? "," : ""), i % 7, i
  printf "], \"steam2\": true}}"
}' >"$dir/options/many-objects-kept.json"
awk 'BEGIN {
  printf "{\"columns\": {"
  for (i = 0; i < 50000; i++) printf "%s\"steam2\": %s", (i ? "," : ""), (i % 2 ? "true" : "false")
  printf "}}"
}' >"$dir/options/one-key-repeated.json"
awk 'BEGIN {
  printf "{\"columns\": {\"steam2\": true}, \"x\": ["
  for (i = 0; i < 400000; i++) printf "%s{}", (i ? "," : "")
  printf "]}"
}' >"$dir/options/over-the-cap.json"

awk 'BEGIN {
  for (i = 1; i <= 20000; i++) printf "#  %d \"Scout Main\" [U:1:%d] 00:01 50 0 active\n", i, 100000 + i
}' >"$dir/parse_status/one-name.txt"
awk 'BEGIN {
  for (i = 1; i <= 20000; i++)
    printf "#  %d \"Scout%s\" [U:1:%d] 00:01 50 0 active\n", i, (i % 2 ? "\342\200\213" : " "), 100000 + i
}' >"$dir/parse_status/one-name-hidden-apart.txt"
awk 'BEGIN {
  printf "{\"players\": ["
  for (i = 0; i < 10000; i++)
    printf "%s{\"steamid\": \"[U:1:%d]\", \"attributes\": [\"cheater\"], \"last_seen\": {\"player_name\": \"P%d\", \"time\": %d}}", (i ? "," : ""), 1000000 + i, i, 1600000000 + i
  printf "]}"
}' >"$dir/player_list/many-entries.json"
awk 'BEGIN {
  printf "{\"players\": ["
  for (i = 0; i < 20000; i++) printf "%s{\"steamid\": 76561197960389184, \"attributes\": [\"a%d\"]}", (i ? "," : ""), i % 50
  printf "]}"
}' >"$dir/player_list/one-account.json"

awk 'BEGIN {
  printf "\"libraryfolders\" {\n"
  for (i = 0; i < 150000; i++) printf "a b\n"
  printf "}\n"
}' >"$dir/vdf/many-keys.vdf"
awk 'BEGIN {
  for (i = 0; i < 100000; i++) printf "a{"
  for (i = 0; i < 100000; i++) printf "}"
}' >"$dir/vdf/deep.vdf"
awk 'BEGIN {
  printf "k \""
  for (i = 0; i < 300000; i++) printf "\\\""
  printf "\"\n"
}' >"$dir/vdf/escapes.vdf"
awk 'BEGIN {
  for (b = 0; b < 200; b++) {
    printf "hostname: h\nmap     : m\n# userid name uniqueid connected ping loss state\n"
    for (i = 1; i <= 100; i++) printf "#  %d \"P%d :  x\" [U:1:%d] 00:01 50 0 active\n", i, i, 1000 + i
    printf "P1 :  x :  hi\n"
  }
}' >"$dir/console_lines/many-listings.txt"
awk 'BEGIN {
  for (i = 0; i < 100000; i++) printf " :  "
  printf "\n"
  for (i = 0; i < 30000; i++) printf " changed name to "
  printf "\n"
}' >"$dir/console_lines/separators.txt"
