exec("harness/check.cs");

// Comparisons and searches.
check("strcmp equal", strcmp("abc", "abc"), 0);
check("strcmp case", strcmp("ABC", "abc") < 0, 1);
check("stricmp", stricmp("ABC", "abc"), 0);
check("strlen", strlen("hello"), 5);
check("strstr", strstr("hello", "ll"), 2);
check("strstr none", strstr("hello", "x"), -1);
check("strpos", strpos("hello", "l"), 2);
check("strpos offset", strpos("hello", "l", 3), 3);
check("strpos empty", strpos("hello", ""), 0);
check("strpos negative", strpos("hello", "h", -1), -1);

// Trimming, case and characters.
check("ltrim", ltrim("  \tab "), "ab ");
check("rtrim", rtrim(" ab \n"), " ab");
check("trim", trim("  ab  "), "ab");
check("stripChars", stripChars("a-b_c", "-_"), "abc");
check("strlwr", strlwr("HeLLo"), "hello");
check("strupr", strupr("HeLLo"), "HELLO");
check("strchr", strchr("a/b/c", "/"), "/b/c");
check("strrchr", strrchr("a/b/c", "/"), "/c");
check("strchr none", strchr("abc", "x"), "");
check("stripTrailingSpaces", stripTrailingSpaces("name_ _ "), "name");

// Replacement and substrings.
check("strreplace", strreplace("a.b.c", ".", "::"), "a::b::c");
check("strreplace same", strreplace("abc", "b", "b"), "abc");
check("strreplace empty from", strreplace("abc", "", "x"), "abc");
check("getSubStr", getSubStr("hello", 1, 3), "ell");
check("getSubStr past end", getSubStr("hello", 3, 100), "lo");
check("getSubStr beyond", getSubStr("hello", 9, 1), "");
check("getSubStr negative", getSubStr("hello", -1, 2), "");

// Tokens, tags and escapes.
function tokenInFunction()
{
   %rest = NextToken("a,b,c", "tok", ",");
   return %tok SPC %rest;
}
check("NextToken in a function", tokenInFunction(), "a b,c");
check("NextToken global", NextToken(",x,y", "tok", ","), "y");
check("NextToken global token", $tok, "x");
check("expandEscape", expandEscape("a\n\"b\""), "a\\n\\\"b\\\"");
check("collapseEscape", collapseEscape("a\\tb"), "a\tb");
check("detag plain", detag("plain"), "plain");
check("getTag plain", getTag("plain"), "plain");

finishChecks();
