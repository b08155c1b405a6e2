// How much work resolving a sub-select takes, read from its text alone.
// Resolving a sub-select validates it and writes its texts, and each of those
// steps resolves the sub-selects nested in it again: the work triples with
// each level of nesting. Reading the text gives every step (validation,
// system text, written text) the same answer before any of that work starts.
#pragma once

// The resolutions that resolving the SELECT of `text` makes: 1, and 3 for
// each resolution of a sub-select nested in it. A nested sub-select is a "("
// followed by SELECT outside quotes and comments. Stops counting past
// `limit` and then answers more than `limit`.
long SubSelectWork(const char* text, int length, long limit);
