// The later steps of the pair-correlation road: G(r) from Q*i(Q) into the first
// direct-space memory, the difference between the intensity modelled from Q*i'(Q) and the
// source with its subtraction from the source, and a small bench of the discrete cosine
// transform on the compare memories (even extension of memory 1, transform, back
// transform, copy of the result into memory 2).
#pragma once

namespace qv {

// "Calculate G(r)": G(r) = (2/pi) dQ sum Q*i(Q) sin(Q r) on r = 0.001..4 nm into
// direct-space memory 1, shown in the direct-space chart. False when refused or cancelled.
bool CalculateGr();

// "Get Diff from QiQPrime": DiffFromQiQPrime = <f>^2 Q*i'(Q) / Q + <f^2> - S, stored in a
// compare memory. False when refused (the difference then all 0 when it could be sized) or
// when no memory may take it (the difference and the notices then as they were).
bool GetDiffFromQiQPrime();
// "Correct Gross-Above-Black with Diff": asks, then subtracts the difference from the
// source. True when the source was changed.
bool CorrectSourceWithDiff();

// The cosine bench; each reports its extremes in a message box. False when the step
// before it has not been made.
bool CreateEvenExtension();
bool CosineTransformOfEven1();
bool CosineBackTransform();
bool CopyEven2ToMemory2();

// sum over j = 0..n-1 of 2 a(j) cos(sign 2 pi i j / n) for i = 0..n-1, with 2 pi taken as
// 6.28318530717958.
void CosineSum(const double* a, long n, double* out);

}  // namespace qv
