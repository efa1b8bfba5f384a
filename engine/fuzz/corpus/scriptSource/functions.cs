function add(%a, %b) { return %a + %b; }
function fact(%n) { if (%n <= 1) return 1; return %n * fact(%n - 1); }
$x = add(2, 3) * fact(5) / 7 % 3 - -1;
$s = "a" @ "b" SPC "c" TAB "d" NL "e" @ $x;
$c = $s $= "ab" || !($x == 3) && ($x ^ 5 | 2 & ~1) << 2 >> 1;
$t = $x > 1 ? "big" : "small";
$x++; $x--; $x += 3; $x -= 1; $x *= 2; $x /= 4; $x %= 5; $x |= 8; $x &= 12; $x ^= 1; $x <<= 2; $x >>= 1;
$f = 1.5e3 + 0x1F + 0.25;
