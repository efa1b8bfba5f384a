// Conversions between texts, integers and floats at their edges: reading numbers from texts at run time, "%g"
// output of floats, 32-bit integer output of the 64-bit integer operators, and where each kind of value is kept.
exec("harness/check.cs");

// A text read as a number: the float is its leading number (atof), the integer its leading whole number (atoi).
function checkNumber(%text, %float, %integer)
{
   check("float of [" @ %text @ "]", %text + 0, %float);
   check("integer of [" @ %text @ "]", %text | 0, %integer);
}
checkNumber("12abc", 12, 12);
checkNumber("  7", 7, 7);
checkNumber("-3.75", -3.75, -3);
checkNumber("+4", 4, 4);
checkNumber("1e3", 1000, 1);
checkNumber(".5", 0.5, 0);
checkNumber("2.5e-1x", 0.25, 2);
checkNumber("1,5", 1, 1);
checkNumber("1 2 3", 1, 1);
checkNumber("abc", 0, 0);
checkNumber("", 0, 0);
checkNumber("-", 0, 0);
checkNumber("true", 0, 0);
checkNumber("-2147483648", "-2.14748e+09", "-2147483648");

// Constant texts are converted when the script is compiled; "true" counts as 1 there.
check("constant true", "true" + 0, 1);
check("constant false", "false" + 0, 0);
check("constant number text", "2.5" * 2, 5);

// "%g": six significant digits, exponent form below 1e-4 and from 1e6 on.
check("g rounds to six digits", 123456.7 * 1, "123457");
check("g keeps small fractions", 0.0001 * 1, "0.0001");
check("g exponent for tiny values", 0.00001 * 1, "1e-05");
check("g exponent for negative tiny values", -0.0000001 * 1, "-1e-07");
check("g of 2^31", 2147483647 + 1, "2.14748e+09");
check("g of a whole float", 6 / 3, "2");
check("g of infinity", 1e300 * 1e300, "inf");
check("g of negative infinity", -1e300 * 1e300, "-inf");

// Integer operators compute in 64 bits and print the low 32 bits as a signed number.
check("shift into bit 31", 1 << 31, "-2147483648");
check("64-bit intermediate", (1 << 40) >> 40, "1");
check("complement of INT_MAX", ~2147483647, "-2147483648");
check("low 32 bits of a large result", (1 << 32) | 5, "5");
check("float operands are truncated", (7.9 % 2) SPC (-7.9 % 2) SPC (5.5 & 3), "1 -1 1");
check("division is always float", 7 / 2 SPC -7 / 2, "3.5 -3.5");

// Where values are kept: variables hold floats in 32 bits, fields and arguments hold text.
%f = 16777217;
check("integer literal in a variable", %f, "16777217");
%f = 16777217 * 1;
check("float in a variable is 32-bit", %f, "1.67772e+07");
%o = new ScriptObject() { };
%o.value = 1 / 3;
check("float in a field is its %g text", %o.value, "0.333333");
%o.value++;
check("field increment reads the text", %o.value, "1.33333");
%s = "4abc";
%s++;
check("increment of a text", %s, "5");
%s = "abc";
%s += 2.5;
check("add to a text", %s, "2.5");

// Comparing texts as numbers and as texts.
%one = "1.0";
check("number compare of texts", %one == 1, "1");
check("text compare of the same", %one $= "1", "0");
check("a word equals zero", "abc" == 0, "1");
check("text compare ignores case", "ABC" $= "abc", "1");
check("strcmp keeps case", strcmp("ABC", "abc") != 0, "1");

// Conditions test integers: a text variable "true" is 0, a constant "true" is 1.
%t = "true";
check("variable true in a condition", %t ? "yes" : "no", "no");
check("constant true in a condition", "true" ? "yes" : "no", "yes");
check("float condition", 0.5 ? "yes" : "no", "yes");
check("not of a fraction", !0.5, "0");


// Whole numbers written again and again, several of them sharing the low bits the interpreter files their texts by
// (16, 32, -16, 1000016 ...): each is written as its own text, as an argument, a result and a concatenation.
function numberBack(%n) { return %n; }
%texts = "";
for (%round = 0; %round < 3; %round++)
   for (%k = 0; %k < 5; %k++)
   {
      %v = 16 + %k * 16;
      %w = -%v;
      %texts = %texts @ numberBack(%v) @ "," @ numberBack(%w) @ "," @ (%v * 6250 + 16) @ "," @ ((%v * 62500 + 16) | 0) @ ";";
   }
%once = "16,-16,100016,1000016;32,-32,200016,2000016;48,-48,300016,3000016;64,-64,400016,4000016;" @
        "80,-80,500016,5000016;";
check("numbers sharing a text slot keep their own texts", %texts, %once @ %once @ %once);
check("a counter's next value read back", numberBack(numberBack(4095) + 1) @ "|" @ numberBack(4096 - 4112),
      "4096|-16");

// Plain decimal arguments of natives read as the C library reads them, and anything else as before.
check("plain decimal arguments", getSubStr("abcdefgh", 2, 3) @ getSubStr("abcdefgh", "0007", "1"), "cdeh");
check("other argument texts", getSubStr("abcdefgh", " 1", "+2") @ "|" @ getSubStr("abcdefgh", "3x", "2.9"),
      "bc|de");
check("an argument beyond the integer range", getSubStr("abcdefgh", 6, "99999999999999999999"), "gh");

finishChecks();
