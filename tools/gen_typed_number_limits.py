#!/usr/bin/python3
"""Writes tests/data/common/typed_number_limits.txt: decimal texts near the ends of the
single and double ranges, as a user could type them, each with what the number boxes must
make of it.

A number is taken when its value rounded to the nearest single (ties to even) is neither 0
nor infinite, or when it is 0: it is then read to the nearest double (Python's float) and to
the nearest single (rounded here from the exact decimal value, not through the double).
Any other number is refused, in the words of a power of ten beyond -45 to 38 where the text
writes one, else as beyond the largest number or nearer to 0 than the smallest.

Lines: the text, a tab, then either "taken <double bits> <single bits>" (hexadecimal) or
"refused power|beyond|near".

Run with the system python:
    /usr/bin/python3 tools/gen_typed_number_limits.py
"""
import os
import struct
from fractions import Fraction

SINGLE_LIMITS = {
    "largest single": Fraction(2**24 - 1) * 2**104,
    "single overflow threshold": Fraction(2**128 - 2**103),
    "smallest normal single": Fraction(1, 2**126),
    "smallest single": Fraction(1, 2**149),
    "single underflow threshold": Fraction(1, 2**150),
    "one and a half smallest singles": Fraction(3, 2**150),
}
DOUBLE_LIMITS = {
    "largest double": Fraction(2**53 - 1) * 2**971,
    "double overflow threshold": Fraction(2**1024 - 2**970),
    "smallest normal double": Fraction(1, 2**1022),
    "smallest double": Fraction(1, 2**1074),
    "double underflow threshold": Fraction(1, 2**1075),
}
SWEEP_MANTISSAS = ["1", "1.4", "1.401298", "1.4013", "7", "7.006", "7.0065", "8", "3.4", "3.402823",
                   "3.4028235", "3.4028236", "3.40282357", "9.99", "1.7976931348623157",
                   "4.9406564584124654", "2.4703282292062328"]
SWEEP_EXPONENTS = list(range(-50, -39)) + list(range(33, 43)) + list(range(-330, -318)) + list(range(300, 311))


def exponent10(a):
    """The power of ten of the first significant digit of a > 0."""
    e = len(str(a.numerator)) - len(str(a.denominator))
    while Fraction(10) ** e > a:
        e -= 1
    while Fraction(10) ** (e + 1) <= a:
        e += 1
    return e


def digits_of(a, n, mode):
    """a > 0 to n significant digits, rounded down, to nearest or up: (digits, power of the first)."""
    e = exponent10(a)
    scaled = a / Fraction(10) ** (e - n + 1)
    whole = scaled.numerator // scaled.denominator
    if mode == "up" and whole != scaled:
        whole += 1
    elif mode == "nearest":
        whole = round(scaled)
    text = str(whole)
    if len(text) > n:  # 9.99 rounded up to 10.0
        e += 1
        text = text[:n]
    return text, e


def written(digits, e, form):
    """The digits with their first at power e, in one of the forms a user types."""
    if form == 0:
        return digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "E" + "%+d" % e
    if form == 1:  # lower-case e, a comma, no plus sign
        return digits[0] + ("," + digits[1:] if len(digits) > 1 else "") + "e" + str(e)
    if form == 2:  # "0.0ddd" with the power three higher
        return "0.00" + digits + "E" + str(e + 3)
    # every digit before the separator
    return digits + "E" + str(e - len(digits) + 1)


def single_of(x):
    """x rounded to the nearest single, ties to even: a Fraction, or None beyond the range."""
    if x == 0:
        return Fraction(0)
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    q = max(e, -126) - 23
    n = round(a / Fraction(2) ** q)  # half to even
    v = n * Fraction(2) ** q
    if v >= 2**128:
        return None
    return v if x > 0 else -v


def written_power(text):
    for mark in "Ee":
        if mark in text:
            return int(text[text.index(mark) + 1:])
    return 0


def outcome(text):
    x = Fraction(text.replace(",", "."))
    s = single_of(x)
    if x != 0 and (s is None or s == 0):
        p = written_power(text)
        kind = "power" if p < -45 or p > 38 else ("beyond" if abs(x) > 1 else "near")
        return "refused " + kind
    d = float(x)
    double_bits = struct.unpack("<Q", struct.pack("<d", d))[0]
    single_bits = struct.unpack("<I", struct.pack("<f", float(s)))[0]
    return "taken %016x %08x" % (double_bits, single_bits)


texts = []
for limits in (SINGLE_LIMITS, DOUBLE_LIMITS):
    for name, a in limits.items():
        for n in range(1, 21):
            for mode in ("down", "nearest", "up"):
                digits, e = digits_of(a, n, mode)
                texts.append(written(digits, e, (n + len(mode)) % 4))
        # the exact value and its neighbours in its last digit
        exact_digits, e = digits_of(a, 800, "nearest")
        exact_digits = exact_digits.rstrip("0")
        assert Fraction(int(exact_digits)) * Fraction(10) ** (e - len(exact_digits) + 1) == a, name
        for step in (-1, 0, 1):
            d = str(int(exact_digits) + step)
            texts.append(written(d, e + len(d) - len(exact_digits), 0))
for m in SWEEP_MANTISSAS:
    for e in SWEEP_EXPONENTS:
        texts.append(m + "E" + str(e))

out_path = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "common", "typed_number_limits.txt")
seen = set()
with open(out_path, "w") as out:
    out.write("# Typed numbers near the ends of the single and double ranges: written by\n")
    out.write("# tools/gen_typed_number_limits.py. text, tab, taken <double bits> <single bits> | refused power|beyond|near\n")
    for t in texts:
        for sign in ("", "-"):
            text = sign + t
            if text in seen:
                continue
            seen.add(text)
            out.write(text + "\t" + outcome(text) + "\n")
