#!/usr/bin/python3
"""Expected values of the distribution arithmetic for tests/distribution/MathOperationsTest.cpp.

Operand A is the fixture's gross intensity, A(i) = 1000 / (i + 1) + 0.57 on channels 1..100;
operand B a ramp, B(i) = i, on the same grid. Prints the table the test holds.
"""
import numpy as np

n = 100
i = np.arange(1, n + 1, dtype=float)
a = 1000.0 / (i + 1) + 0.57
b = i.copy()
kernel = np.arange(n, dtype=float)  # value at channel offset d is B(d); offset 0 holds 0
offsets = np.abs(np.subtract.outer(np.arange(n), np.arange(n)))
conv = (kernel[offsets] @ a) / a.sum()
results = {
    "Add": a + b,
    "Subtract": a - b,
    "Multiply": a * b,
    "Divide": a / b,
    "Convolute": conv,
    "Integrate": np.cumsum(a),
    "Scale": a * 2.5,
}
for key, v in results.items():
    print('{"%s", {%s}},' % (key, ", ".join("%.17g" % v[c - 1] for c in (1, 3, 50, 100))))
