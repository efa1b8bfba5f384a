// The number form of a script function: a function whose whole body is number work (parameters read as numbers,
// number constants, float arithmetic and compares, if/else, calls of such functions with whole-number arguments,
// a returned number) is translated once into a compact list of steps that a small loop runs with its calls nested
// on the machine stack, with none of the interpreter's per-call records, frames or texts.
//
// A form only ever gives the result the interpreter would give: every step does what its compiled instruction
// does, on the same kind of value. Whenever a call would take the interpreter down another way (an argument or a
// that is not a whole number of at most six digits, the nesting limit, a stack that would overflow) the form
// gives up, and the call runs in the interpreter as before. A body that calls only
// forms can neither redefine functions, delete objects, print nor switch trace on, so giving up and running the
// call again from its start is unobservable.
#pragma once

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "platform/types.h"

namespace NumberForms {

struct Form;

/// What a call site remembers of its target's form: the form (null: none) and the namespace sequence and
/// breakpoint generation it was found under.
struct SiteForm
{
  const Form* form = nullptr;
  U32 sequence = ~0u;
  U32 breaks = ~0u;
};

/// Whether a call through site may have a form to run: one was found, or none was looked for under the current
/// namespace sequence and breakpoints (a call site whose target has none is told so without a call).
inline bool mayHaveForm(const SiteForm& site, U32 sequence)
{
  return site.form || site.sequence != sequence || site.breaks != CodeBlock::smBreakGeneration;
}

/// The function a call instruction names, found as the interpreter finds it (words: name, namespace or the
/// site's record, call kind).
typedef Namespace::Entry* (*CallResolver)(const CodeWord* words);

/// What a caller reads back, as a number, from a script function that returned value as text (any value but a
/// whole number of at most six digits, which comes back as the number).
typedef F64 (*ReadBack)(F64 value);

/// The interpreter's stacks, from their current tops: a form's values live above them, as the interpreter's
/// would, so a form gives up no later than the interpreter would overflow.
struct Stacks
{
  F64* floats;
  U32 floatTop;
  U32 floatSize;
  S64* ints;
  U32 intTop;
  U32 intSize;
};

/// Calls entry with the count whole numbers at args through its number form, found (or made) for the call site
/// under the given namespace sequence. depthLeft: how many more nested script calls the interpreter allows,
/// this one included. True with the number the call returns, integer when the function returned it as an integer
/// (a parameter) rather than as a float; false when entry has no form or the form gave up, having changed nothing
/// but what readBack changes.
bool call(SiteForm& site, Namespace::Entry* entry, U32 sequence, CallResolver resolve, ReadBack readBack,
          const F64* args, U32 count, U32 depthLeft, const Stacks& stacks, F64& result, bool& integer);

} // namespace NumberForms
