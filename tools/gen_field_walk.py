#!/usr/bin/python3
"""Writes src/common/FieldWalk.inc: for every field count n from 1 to MAX, a branch that
binds the n fields of a record by a structured binding and hands each to a function.
common/FieldWalk.h includes it; a record with more fields than MAX fails to compile there.

Run with any python 3 after changing MAX:
    python3 tools/gen_field_walk.py
"""
import os

MAX = 128

out_path = os.path.join(os.path.dirname(__file__), "..", "src", "common", "FieldWalk.inc")
with open(out_path, "w") as out:
    out.write("// Written by tools/gen_field_walk.py: do not edit.\n")
    for n in range(1, MAX + 1):
        names = ", ".join("f%d" % i for i in range(1, n + 1))
        out.write("%sif constexpr (n == %d) {\n  auto& [%s] = r;\n  each(%s);\n}" %
                  ("" if n == 1 else " else ", n, names, names))
    out.write(" else {\n  static_assert(n <= %d, \"a record with more fields than tools/gen_field_walk.py writes\");\n}\n" % MAX)
