#pragma once
// A generated register for the benchmarks: fills SpisSpr, SpisHozn and SpisSI.

// A register shaped like a real one: shared reference entries, 40 owners, and n
// instruments with two ranges, a metal, a document and maintenance slots each; the same
// n always gives the same register.
void PostroitRegistr(int n);
