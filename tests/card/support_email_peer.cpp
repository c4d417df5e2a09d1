// The SMTPS responder helpers of the window tests, shared with the card tests.
#include "mainwin/support_email_peer.cpp"
