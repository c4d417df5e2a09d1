// The Firebird peer helpers of the core tests, shared with the login tests.
#include "core/support_firebird.cpp"
