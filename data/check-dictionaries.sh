#!/bin/sh
# Cuts the dictionaries from the word list of every length into a scratch
# folder, as the build does, and checks that they match the build's own byte
# for byte.
# Usage: check-dictionaries.sh MKDICT WORDS DATADIR SCRATCH
set -eu
mkdict=$1 words=$2 data=$3 scratch=$4

rm -rf "$scratch"
mkdir -p "$scratch"
"$mkdict" -o "$scratch" "$words"
for n in 3 4 5 6; do
    cmp "$data/${n}dct.idx" "$scratch/${n}dct.idx"
done
rm -rf "$scratch"
echo "dictionaries rebuild identically"
