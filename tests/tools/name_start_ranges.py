#!/usr/bin/env python3
"""Prints the ranges of the characters above 127 that may begin a name
(Unicode's XID_Start), as the C++ table in src/tokens/utf8_names.cc holds
them. Python's str.isidentifier() tests XID_Start for one character; the
table was made with Python 3.11 (Unicode 14.0, the version clang 14 reads):
tests/utf8_names_test.cc checks a sample against clang.

usage: name_start_ranges.py > ranges.txt
"""
import unicodedata

ranges = []
for cp in range(0x80, 0x110000):
    if 0xD800 <= cp <= 0xDFFF or not chr(cp).isidentifier():
        continue
    if ranges and ranges[-1][1] == cp - 1:
        ranges[-1][1] = cp
    else:
        ranges.append([cp, cp])
print("// Unicode %s: %d ranges" % (unicodedata.unidata_version, len(ranges)))
line = ""
for a, b in ranges:
    item = "{0x%X, 0x%X}," % (a, b)
    if len(line) + len(item) + 1 > 96:
        print(line.rstrip())
        line = ""
    line += item + " "
print(line.rstrip())
