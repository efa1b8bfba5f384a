// Operators and conversions between integers, floats and strings.
exec("harness/check.cs");

// arithmetic on floats, results printed with %g
check("add", 1 + 2, "3");
check("sub", 1 - 2.5, "-1.5");
check("mul", 1.5 * 4, "6");
check("div", 7 / 2, "3.5");
check("neg", -(3), "-3");
check("precedence", 2 + 3 * 4, "14");
check("parens", (2 + 3) * 4, "20");
check("g format", 1 / 3, "0.333333");
check("large g", 1000000 * 10, "1e+07");
check("g of a million", 1000000 * 1, "1e+06");
check("g below a million", 999999 * 1, "999999");
check("g of negative whole", -999999 * 1, "-999999");
%z = 0;
check("g of negative zero", -%z * 1.0, "-0");
check("digits beyond 15 are read exactly", "1234567890123456789" + 0, "1.23457e+18");

// integer operators, including the cases C++ leaves undefined
%zero = 0;
check("mod", 7 % 3, "1");
check("mod sign of left", -7 % 2, "-1");
check("mod by zero", 7 % %zero, "0");
check("mod int min by -1", -2147483648 % -1, "0");
check("bit and", 12 & 10, "8");
check("bit or", 12 | 10, "14");
check("xor", 12 ^ 10, "6");
check("not", !0 @ !5, "10");
check("complement", ~0, "-1");
check("shl", 1 << 4, "16");
check("shr", 256 >> 4, "16");
check("shl 32", 1 << 32, "0");
check("shl 64 or more", 1 << 70, "0");
%neg = -8;
check("shr negative 64 or more", %neg >> 64, "-1");
check("shr by 100", 256 >> 100, "0");
check("string -1 is zero-extended", "-1" >> 1, "2147483647");
%m = -1;
check("variable -1 is sign-extended", %m >> 1, "-1");
check("and yields the deciding operand", (1 && 0) @ (2 && 3), "03");
check("or yields the deciding operand", (0 || 0) @ (0 || 7), "07");

// comparisons
check("less", (1 < 2) @ (2 < 1), "10");
check("greater eq", (2 >= 2) @ (1 >= 2), "10");
check("equal floats", 0.5 == 0.5, "1");
check("not equal", 1 != 1, "0");
check("string equal ignores case", "Abc" $= "aBC", "1");
check("string not equal", "abc" !$= "abd", "1");

// concatenation
check("cat", "a" @ "b", "ab");
check("spc", "a" SPC "b", "a b");
check("tab", "a" TAB "b", "a\tb");
check("nl", "a" NL "b", "a\nb");
check("cat number", "x" @ 1.5, "x1.5");
check("nested cat", "a" @ ("b" @ "c") @ "d", "abcd");

// conversions
check("string to number", "3abc" + 1, "4");
check("empty string is zero", "" + 0, "0");
check("float to int truncates", (7.9 | 0), "7");
check("negative float to int", (-7.9 | 0), "-7");
%nan = "nan" + 0;
check("nan text reads as 0", %nan, "0");
%inf = 1e300 * 1e300;
check("infinity to int saturates", (%inf & 1), "1");
check("ternary true", 1 ? "yes" : "no", "yes");
check("ternary false", 0 ? "yes" : "no", "no");
check("increment", %i = 5, "5");
%i++;
check("post increment", %i, "6");
%i += 4;
check("add assign", %i, "10");
%i %= 4;
check("mod assign", %i, "2");
%i <<= 3;
check("shift assign", %i, "16");

finishChecks();
