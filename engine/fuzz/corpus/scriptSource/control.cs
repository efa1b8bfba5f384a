function loops(%n)
{
  %sum = 0;
  for (%i = 0; %i < %n; %i++) { if (%i == 3) continue; if (%i > 8) break; %sum += %i; }
  while (%n > 0) %n--;
  do { %n++; } while (%n < 3)
  switch (%sum) { case 1 or 2: %r = "low"; case 30: %r = "thirty"; default: %r = "other"; }
  switch$ (%r) { case "low": %q = 1; case "other" or "thirty": %q = 2; default: %q = 0; }
  return %q;
}
$loops = loops(12);
