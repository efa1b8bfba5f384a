// Script functions that convert between bytes and the escape sequences of script string literals.
#include "console/console.h"

#include <cstring>

//-------------------------------------------------------------------------------------------------------------------
ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

ConsoleFunction(expandEscape, const char*, 2, 2, "( text ) Writes control characters, quotes and backslashes out "
                                                "as escape sequences.\n@return The escaped text.")
{
  // One byte becomes at most four characters ("\xNN").
  char* ret = Con::getReturnBuffer(U32(std::strlen(argv[1]) * 4 + 1));
  Con::expandEscape(ret, argv[1]);
  return ret;
}

ConsoleFunction(collapseEscape, const char*, 2, 2, "( text ) Turns escape sequences back into the bytes they "
                                                  "stand for.\n@return The converted text.")
{
  const size_t len = std::strlen(argv[1]);
  char* ret = Con::getReturnBuffer(U32(len + 1));
  std::memcpy(ret, argv[1], len + 1);
  // A malformed escape stops the conversion; the part converted so far is the result.
  Con::collapseEscape(ret);
  return ret;
}

ConsoleFunctionGroupEnd(Output);
