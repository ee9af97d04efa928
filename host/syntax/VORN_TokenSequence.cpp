/*
 * Fills the sequence from the current command's tokens and file name; the bool argument is unused.
 */
#include "host/syntax/VORN_TokenSequence.h"

#include "host/syntax/CurrentCommand_internal.h"

VORN_TokenSequence::VORN_TokenSequence(bool)
    : fTokens(host::syntax::internal::CurrentCommand().fTokens), fFileName(host::syntax::internal::CurrentFileName()) {}
