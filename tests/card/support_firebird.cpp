// The Firebird peer helpers of the core tests, shared with the window tests.
#include "core/support_firebird.cpp"
